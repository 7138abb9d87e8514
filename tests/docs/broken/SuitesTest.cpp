// A test source for the name check, not built: the suites of the file's
// name (Suites) and NamedSuite pass, the third suite is named nowhere here.
TEST(Suites, Case) {}
TEST(NamedSuite, Case) {}
TEST(UnnamedSuite, Case) {}
