# The fuzz targets by name: <name>_fuzz in the fuzz configuration
# (tests/fuzz/CMakeLists.txt), the test fuzz_replay.<name> in the test
# configuration (tests/CMakeLists.txt); scripts/fuzz-run reads this list.
# The seeds of each are gathered by tests/fuzz/seeds.
set(CFG_FUZZ_TARGETS
  iodd rtf emf
  setaccessfile description pargenfile settingsfile languagefile tablefile
  colstream
  gridxml gridcsv gridtext gridbin workbook)
