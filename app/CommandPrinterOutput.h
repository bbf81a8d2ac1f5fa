#pragma once

#include "surface/PrinterOutput.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillon::app {

// The printer output of a print command: the job is named after the document, carries the
// user's printing-system options, and each job sent is remembered to be reported as lp does.
class CommandPrinterOutput final : public surface::PrinterOutput {
public:
    CommandPrinterOutput(std::shared_ptr<surface::PrinterOutput> output, std::string title,
                         std::vector<std::pair<std::string, std::string>> options);

    surface::PrintOutcome print(const surface::Document& document,
                                const surface::PrintRequest& request) override;

    // "request id is PRINTER-ID (1 file(s))" for each job sent.
    const std::vector<std::string>& receipts() const { return m_receipts; }

private:
    std::shared_ptr<surface::PrinterOutput> m_output;
    std::string m_title;
    std::vector<std::pair<std::string, std::string>> m_options;
    std::vector<std::string> m_receipts;
};

} // namespace quillon::app
