#include "measure.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace bench {
namespace {

std::map<pid_t, pid_t> parents()
{
    std::map<pid_t, pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return out;
    while (dirent* entry = ::readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        out[pid] = parent;
    }
    ::closedir(proc);
    return out;
}

std::set<pid_t> tree(pid_t root)
{
    const auto parent = parents();
    std::set<pid_t> out{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : parent) {
            if (out.count(ppid) != 0 && out.insert(pid).second) grew = true;
        }
    }
    return out;
}

} // namespace

double pssMegabytes(pid_t root)
{
    double kilobytes = 0;
    for (pid_t pid : tree(root)) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string key;
        while (rollup >> key) {
            if (key == "Pss:") {
                double value = 0;
                rollup >> value;
                kilobytes += value;
                break;
            }
            rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
    }
    return kilobytes / 1024.0;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace bench
