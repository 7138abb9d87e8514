/*
 * Writes each input to a temporary file for this process and decodes that file twice, in full mode
 * and then simple mode, each time with a new decoder. Only EIODDError is caught, so any other
 * exception escapes as a finding.
 */
#include "IoddFuzzBody.h"

#include "iolink/UIOLink_IODD_Decode.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace fuzzbodies {

namespace {

// The decoder reads a file: one per process, overwritten by each input.
const std::string& IoddInputPath()
{
    // The process id keeps parallel fuzzing processes on separate files.
    static const std::string Path = "/tmp/iodd_fuzz_" + std::to_string(getpid()) + ".xml";
    return Path;
}

} // namespace

void IoddDecode(const QByteArray& Bytes, const QString& StaDefFolder)
{
    std::FILE* File = std::fopen(IoddInputPath().c_str(), "wb");
    // If the file cannot be opened, the input is skipped without being decoded.
    if (!File)
        return;
    // An empty input still truncates the file, so the decoder reads an empty file.
    if (!Bytes.isEmpty())
        std::fwrite(Bytes.constData(), 1, std::size_t(Bytes.size()), File);
    std::fclose(File);

    const QString Path = QString::fromStdString(IoddInputPath());
    for (const bool Simple : {false, true}) {
        TIODD IODD;
        IODD.SetStandardDef_Path(StaDefFolder);
        try {
            IODD.Decode_IODD(Path, Simple);
        } catch (const EIODDError&) {
        }
    }
}

} // namespace fuzzbodies
