#include "bridges/bank_page.h"

#include "config/contract.h"
#include "config/script_template.h"
#include "embedded_scripts.h"

namespace orvanta::BankPage {

std::string uploadScript()
{
    return fillScript(
        Scripts::bankUpload,
        {{"meta", Contract::csrfMeta}, {"header", Contract::csrfHeader}, {"endpoint", Contract::bankEndpoint}});
}

std::string doneScript(const nlohmann::json& payload)
{
    // The payload is ours alone (counts, a flag and fixed words), written as JSON, which is a
    // script expression of its own.
    // Whatever the hook returns stays in the page.
    const std::string hook = "window." + std::string(Contract::bankDoneHook);
    return "void (" + hook + " && " + hook + "(" + payload.dump() + "))";
}

} // namespace orvanta::BankPage
