"""What a save in place leaves beside its file while it writes it: the copy
of the old bytes ("<name>.~<id>.backup") and the record of the save
("<name>.~<id>.saving": a header naming the saver, the file's device and
inode, the old and new bytes' sizes and SHA-256, then the new bytes),
written here as the save layer writes them, each made exclusively, for the
cases that need them without a save to kill: a kill between the write and
the cut, and a copy and record another user plants. As a program (run as
the user who leaves them):
  save_leftovers.py FILE OLD NEW [WRITTEN [SAVER]]
OLD and NEW name files holding the old and the new bytes; WRITTEN, the
count of new bytes the killed save wrote over FILE from its start (none
when missing); SAVER, the user the record names (the caller's own when
missing). Prints the copy's and the record's paths."""
import hashlib
import os
import secrets
import sys

MARK = b"configurator save in place 1"


def record_of(saver, st, old, new):
    """The record's bytes of a save of new over old by saver into the file of status st."""
    return b"%s\nsaver %d\nfile %d %d\nold %d %s\nnew %d %s\n\n" % (
        MARK, saver, st.st_dev, st.st_ino, len(old), hashlib.sha256(old).hexdigest().encode(),
        len(new), hashlib.sha256(new).hexdigest().encode()) + new


def leave(path, old, new, written=None, saver=None, save_id=None):
    """The copy (old) and the record (of new) of a save into path, named
    with save_id (a random one when None), the record first; with written,
    that many of new's bytes put over the file from its start, not cut, as
    a kill after them leaves it. The copy's and the record's paths."""
    base = "%s.~%s" % (path, save_id or secrets.token_hex(8))
    copy, record = base + ".backup", base + ".saving"
    st = os.stat(path)
    with open(record, "xb") as f:
        f.write(record_of(os.geteuid() if saver is None else saver, st, old, new))
    with open(copy, "xb") as f:
        f.write(old)
    if written is not None:
        fd = os.open(path, os.O_WRONLY)
        try:
            os.pwrite(fd, new[:written], 0)
        finally:
            os.close(fd)
    return copy, record


def main():
    path, old, new = sys.argv[1:4]
    with open(old, "rb") as f:
        old_bytes = f.read()
    with open(new, "rb") as f:
        new_bytes = f.read()
    written = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[4] else None
    saver = int(sys.argv[5]) if len(sys.argv) > 5 else None
    print("\n".join(leave(path, old_bytes, new_bytes, written, saver)))


if __name__ == "__main__":
    main()
