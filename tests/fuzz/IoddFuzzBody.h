#pragma once
// What the description decoder's fuzz target does with one input, shared
// with the replay of its seeds in the test configuration. A clean
// EIODDError is fine; anything else (a crash, a sanitizer report, another
// exception, a leak) is a finding.
#include <QByteArray>
#include <QString>

namespace fuzzbodies {

// The input decoded as a device description, in full and in simple mode,
// with the standard definitions of the folder StaDefFolder.
void IoddDecode(const QByteArray& Bytes, const QString& StaDefFolder);

} // namespace fuzzbodies
