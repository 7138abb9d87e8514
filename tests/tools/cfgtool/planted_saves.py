"""Writers that each break the rule save_targets.py checks in one way, as a
save layer might: the table must fail each. Usage: planted_saves.py KIND
PATH (the new bytes on standard input). Each writes a new file beside PATH
and renames it over PATH, keeping all of the old file's owner, group, mode,
access list and "user.*" attributes but what its KIND drops:
  saver       the owner and group kept by nobody: the saver's file
  owner       the owner (the file stays in its group)
  list        the access list
  attribute   the "user.*" attributes
  execute     nothing, but the file may be run by all (its mode's x bits)"""
import os
import sys

ACL = "system.posix_acl_access"

kind, path = sys.argv[1:3]
data = sys.stdin.buffer.read()
old = os.stat(path)
names = [n for n in os.listxattr(path) if n == ACL or n.startswith("user.")]
kept = {n: os.getxattr(path, n) for n in names if not (kind == "list" and n == ACL)
        and not (kind == "attribute" and n.startswith("user."))}
temp = path + ".planted"
with open(temp, "wb") as f:
    f.write(data)
if kind != "saver":
    os.chown(temp, -1 if kind == "owner" else old.st_uid, old.st_gid)
for name, value in kept.items():
    os.setxattr(temp, name, value)
os.chmod(temp, (old.st_mode | (0o111 if kind == "execute" else 0)) & 0o7777)
os.rename(temp, path)
