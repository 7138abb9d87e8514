// iodd-summary: decodes one device description and prints its identity.
#include "Command.h"

#include "iolink/UIOLink_IODD_Decode.h"

namespace {

int IoddSummary(const QStringList& Args)
{
    QString File;
    QString StaDef;
    bool Simple = false;
    // Arguments are read in order: a second plain argument, an unknown option or a trailing
    // --stadef without a value clears File and ends the loop, so "a.xml b.xml" ends in the usage
    // line and exit code 2, like no file at all.
    for (int I = 0; I < Args.size(); ++I) {
        const QString& Arg = Args[I];
        if (Arg == u"--simple") {
            Simple = true;
        } else if (Arg == u"--stadef" && I + 1 < Args.size()) {
            StaDef = Args[++I];
        } else if (!Arg.startsWith(u"--") && File.isEmpty()) {
            File = Arg;
        } else {
            File.clear();
            break;
        }
    }
    if (File.isEmpty()) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("iodd-summary")));
        return 2;
    }

    TIODD IODD;
    IODD.SetStandardDef_Path(StaDef);
    try {
        // A description that cannot be decoded throws, and its message alone goes to standard
        // error with exit code 1.
        IODD.Decode_IODD(File, Simple);
    } catch (const Exception& E) {
        cfgtool::Err(E.Message());
        return 1;
    }
    const TDeviceIdentity& Id = *IODD.ProfileBody->DeviceIdentity;
    const TDeviceFunction& F = *IODD.ProfileBody->DeviceFunction;
    const auto Count = [](std::size_t N) { return QString::number(N); };
    // Each pair prints as "Key=Value" in this order; any profile revision other than prPR11 prints
    // as "1.0", and Events adds the standard event references to the events, so 3 events and 2
    // references print "Events=5".
    const std::pair<const char*, QString> Lines[] = {
        {"VendorId", Id.VendorId()},
        {"VendorName", Id.VendorName()},
        {"DeviceId", Id.DeviceId()},
        {"DeviceName", IODD.GetDesc_ExtTextCol(false, Id.DeviceName())},
        {"ProfileRevision", IODD.ProfileHeader->ProfileRevision() == prPR11 ? QStringLiteral("1.1")
                                                                             : QStringLiteral("1.0")},
        {"BitRate", IODD.PhysicalLayer->BitRate()},
        {"MinCycleTime", IODD.PhysicalLayer->MinCycleTime()},
        {"Variables", Count(F.VariableCollection->Var_List.size())},
        {"StdVariableRefs", Count(F.VariableCollection->StdVar_List.size())},
        {"ProcessData", Count(F.ProcessDataCollection->ProcessData_List.size())},
        {"Events", Count(F.EventCollection->Event_List.size() + F.EventCollection->StdEventRef_List.size())},
    };
    for (const auto& [Key, Value] : Lines)
        cfgtool::Out(QString::fromLatin1(Key) + u'=' + Value);
    return 0;
}

const cfgtool::CfgCommand IoddSummaryCommand("iodd-summary", "FILE [--stadef DIR] [--simple]",
    "decodes one device description and prints its identity", IoddSummary);

} // namespace
