/*
 * Checks the scenario in the working directory and reports the findings, either all of them with
 * an exit status or only the first few as warnings.
 */
#include "main/scenario_check.h"

#include <unistd.h>

#include <algorithm>

#include "main/advice.h"
#include "messages/messages.h"

int runScenarioCheck(SimState& s, const std::string& folderGiven, FILE* out)
{
    const ScenarioReading scenario = readScenarioFile(s);
    if (!scenario.opened) {
        char here[4096];
        // folderGiven is named only when getcwd fails, as for a path too long for the buffer.
        const std::string searched = getcwd(here, sizeof here) ? here : folderGiven;
        std::fprintf(out, "%s: nao foi possivel abrir %s: %s; o programa le um cenario vazio, sem naves\n",
                     SCENARIO_FILE, placeSearched(searched).c_str(), scenario.openProblem.c_str());
        // checkScenario is not reached on this path, so the summary gets one finding built here.
        std::fprintf(out, "%s\n", summaryLine({{SCENARIO_FILE, {}, true, ""}}).c_str());
        return 1;
    }
    const TerrainReading terrain = readTerrain(s);
    const std::vector<Finding> findings = checkScenario(s, scenario, terrain);
    for (const Finding& finding : findings)
        std::fprintf(out, "%s\n", findingLine(finding).c_str());
    std::fprintf(out, "%s\n", summaryLine(findings).c_str());
    return hasErrors(findings) ? 1 : 0;
}

void warnFindings(const std::vector<Finding>& findings, const std::string& folderGiven)
{
    // With 5 findings, 3 are printed and the closing line counts 2 more; with 3 or fewer it is
    // left out.
    const size_t shown = std::min<size_t>(findings.size(), START_WARNINGS);
    for (size_t k = 0; k < shown; ++k)
        printWarning("%s", findingLine(findings[k]).c_str());
    if (findings.size() > shown)
        printWarning("e mais %zu; %s", findings.size() - shown, allFindingsAdvice(folderGiven).c_str());
}
