// The NMEA 0183 listener window on a file whose one row carries N
// attributes the window does not show (it keeps them and writes them back):
// showing it and pressing OK, beside the bare parser doing the same work
// on the same file in the same run (load, copy the row's attributes out,
// build the row again, write the file atomically). Both should grow
// linearly with N.
#include "TableWindowRun.h"

#include "protocols/fieldbus/UNMEA_0183_Set_Access.h"

#include <QSaveFile>

#include <pugixml.hpp>

#include <sstream>
#include <utility>
#include <vector>

namespace {

QByteArray Listener_File(Integer Attributes)
{
    QByteArray Data = "<NMEA_0183><NMEA_Listener><row Enable=\"Y\" Sentence=\"GGA\" Index=\"\" Serial_Channel=\"RS232\" "
                      "Mnemonic=\"\"";
    for (Integer I = 0; I < Attributes; ++I)
        Data += " Field" + QByteArray::number(I) + "=\"" + QByteArray::number(I % 10) + "\"";
    return Data + "/></NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->";
}

// The file of Attributes kept attributes, written for the run (within the
// project's scope).
QByteArray Write_Listener_File(Integer Attributes)
{
    const QByteArray Data = Listener_File(Attributes);
    bench::TTableProject::Write(File_NMEA_0183_Set_Access, Data);
    return Data;
}

void BM_NMEA0183Listener_KeptAttributes(benchmark::State& State)
{
    const bench::TProjectScope Scope = bench::Once<bench::TTableProject>().Use();
    const QByteArray Data = Write_Listener_File(Integer(State.range(0)));
    const bench::TNoDialogs Dialogs;
    TComponent Owner(nullptr);
    auto* Window = new TFNMEA_0183_Set_Access(&Owner);
    Window->DoCreate();
    for (auto _ : State)
        if (!bench::ShowAndOK(State, *Window, Dialogs))
            break;
    if (QFile F(File_NMEA_0183_Set_Access); F.open(QIODevice::ReadOnly) && F.readAll() != Data)
        State.SkipWithError("the window changed the file");
    State.SetComplexityN(State.range(0));
}

// The peer: the row's attributes read out and written back with the parser
// alone.
void BM_Pugixml_KeptAttributes(benchmark::State& State)
{
    const bench::TProjectScope Scope = bench::Once<bench::TTableProject>().Use();
    Write_Listener_File(Integer(State.range(0)));
    const QByteArray Path = QFile::encodeName(File_NMEA_0183_Set_Access);
    for (auto _ : State) {
        pugi::xml_document In;
        if (!In.load_file(Path.constData())) {
            State.SkipWithError("the parser refused the file");
            break;
        }
        std::vector<std::pair<std::string, std::string>> Kept;
        for (const pugi::xml_attribute A : In.document_element().child("NMEA_Listener").child("row").attributes())
            Kept.emplace_back(A.name(), A.value());
        pugi::xml_document Out;
        pugi::xml_node Row = Out.append_child("NMEA_0183").append_child("NMEA_Listener").append_child("row");
        for (const auto& [Name, Value] : Kept)
            Row.append_attribute(Name.c_str()) = Value.c_str();
        Out.append_child(pugi::node_comment).set_value("SW_VERSION = 1.000");
        std::ostringstream Text;
        Out.save(Text, "", pugi::format_raw);
        QSaveFile F(File_NMEA_0183_Set_Access);
        const std::string Bytes = Text.str();
        if (!F.open(QIODevice::WriteOnly) || F.write(Bytes.data(), qint64(Bytes.size())) != qint64(Bytes.size()) ||
            !F.commit()) {
            State.SkipWithError("the file could not be written");
            break;
        }
    }
    State.SetComplexityN(State.range(0));
}

} // namespace

BENCHMARK(BM_NMEA0183Listener_KeptAttributes)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Pugixml_KeptAttributes)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
