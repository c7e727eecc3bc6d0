// SPDX-License-Identifier: MIT
#include "KeptRuns.h"

#include <algorithm>
#include <fstream>

// Scans the list for the run's number and appends only when no line matches; a missing list reads
// as empty.
std::string keepRun(std::uint64_t run, long events, const std::string& broken)
{
    const std::string path = KRESLIVO_SOAK_RUNS;
    const std::string number = std::to_string(run);
    std::ifstream listed(path);
    for (std::string line; std::getline(listed, line);) {
        // The space ends the number, so run 12 does not match a line for 123.
        if (line.rfind(number + ' ', 0) == 0)
            return "run " + number + " is in " + path + " already";
    }
    // One line each, its fields apart by single spaces.
    std::string what = broken;
    std::replace_if(what.begin(), what.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                    ' ');
    std::ofstream list(path, std::ios::app);
    list << number << ' ' << events << ' ' << what << '\n';
    // Closing flushes the line, so a failed write shows in the state tested next.
    list.close();
    return list ? "kept in " + path : "could not be kept in " + path;
}
