# The fuzz targets by name: <name>_fuzz in the fuzz configuration
# (tests/fuzz/CMakeLists.txt), the test fuzz_replay.<name> in the test
# configuration (tests/CMakeLists.txt); the scripts read it through
# tests/fuzz/ListTargets.cmake (scripts/fuzz-iodd and scripts/fuzz-grid a
# group). The seeds of each are gathered by tests/fuzz/seeds.
set(CFG_FUZZ_GROUP_iodd iodd rtf setaccessfile description pargenfile settingsfile languagefile tablefile)
set(CFG_FUZZ_GROUP_grid gridxml gridcsv gridtext gridbin workbook workbookwrite packagexml)
set(CFG_FUZZ_TARGETS ${CFG_FUZZ_GROUP_iodd} emf picture colstream ${CFG_FUZZ_GROUP_grid} gridops)
