#pragma once
// What a file is besides its bytes, as the system's own tools show it: the
// status (kind, owner, group, mode with the set-ID bits, link count) and the
// access lists getfacl prints. The witness of the tests that a save keeps
// a file's attributes.
#include <QString>
#include <QStringList>

#include <string>
#include <sys/types.h>

namespace fileattr {

struct TFileLook {
    bool Exists = false;
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;   // the kind's bits and 07777
    nlink_t Links = 0;
    // getfacl's entries without its comment lines (owner, group and flags
    // are in the status), a folder's default entries too; empty without
    // getfacl.
    QStringList Acl;
    std::string Text() const;
};

// The look of Path (not following a last link).
TFileLook LookOf(const QString& Path);
// Why the access lists cannot be read or set here (no getfacl, setfacl,
// or a file system without them under Folder); empty when they can.
std::string AclMissing(const QString& Folder);
// setfacl with Args on Path (on every one of Paths, in one run); false
// when it failed.
bool SetAcl(const QString& Path, const QStringList& Args);
bool SetAcl(const QStringList& Paths, const QStringList& Args);

} // namespace fileattr
