# Run by "cmake --install": writes the desktop entry CFG_ENTRY from
# CFG_TEMPLATE for the program CFG_PROGRAM (its installed path) and the
# icon name CFG_ICON.
#
# The Exec key takes the path quoted: inside the quotes a backslash, a
# quote, a back quote and a dollar sign are escaped with a backslash; the
# key's value then doubles every backslash, and a per cent sign is doubled
# so that it is no field code.
string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" CFG_EXEC "${CFG_PROGRAM}")
string(REPLACE "\\" "\\\\" CFG_EXEC "${CFG_EXEC}")
string(REPLACE "%" "%%" CFG_EXEC "${CFG_EXEC}")
set(CFG_EXEC "\"${CFG_EXEC}\"")
configure_file("${CFG_TEMPLATE}" "${CFG_ENTRY}" @ONLY)
