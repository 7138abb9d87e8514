#pragma once
// The configuration folder and its table files are process-wide: each
// benchmark that uses them sets its own for the time it runs, so that the
// order of the runs (--benchmark_enable_random_interleaving) changes no
// result.
#include "shellcore/UComon.h"

namespace bench {

class TProjectScope {
public:
    // Project: the configuration folder; StandardDefinitions: the folder of
    // the IO-Link standard definitions (empty: as it was).
    explicit TProjectScope(const String& Project, const String& StandardDefinitions = String())
        : FProject(Path_Project), FStandardDefinitions(Path_IOLink_StaDef)
    {
        Path_Project = Project;
        if (!StandardDefinitions.isEmpty())
            Path_IOLink_StaDef = StandardDefinitions;
        Set_Table_Files();
    }
    ~TProjectScope()
    {
        Path_Project = FProject;
        Path_IOLink_StaDef = FStandardDefinitions;
        Set_Table_Files();
    }
    TProjectScope(const TProjectScope&) = delete;
    TProjectScope& operator=(const TProjectScope&) = delete;

private:
    String FProject;
    String FStandardDefinitions;
};

} // namespace bench
