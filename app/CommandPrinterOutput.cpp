/*
 * Wraps another printer output: print() sends it an altered copy of the request and keeps a
 * receipt line when the job gets an id.
 */
#include "app/CommandPrinterOutput.h"

namespace quillon::app {

CommandPrinterOutput::CommandPrinterOutput(std::shared_ptr<surface::PrinterOutput> output,
                                           std::string title,
                                           std::vector<std::pair<std::string, std::string>> options)
    : m_output(std::move(output))
    , m_title(std::move(title))
    , m_options(std::move(options)) {}

surface::PrintOutcome CommandPrinterOutput::print(const surface::Document& document,
                                                  const surface::PrintRequest& request) {
    surface::PrintRequest job = request;
    job.Title = m_title;
    // Goes after the options already in the request, which keep their place in front.
    job.UserOptions.insert(job.UserOptions.end(), m_options.begin(), m_options.end());
    surface::PrintOutcome outcome = m_output->print(document, job);
    // A success without a positive id leaves no receipt. Printer Office with id 42 gives "request
    // id is Office-42 (1 file(s))".
    if (outcome.ok() && outcome.JobId > 0)
        m_receipts.push_back("request id is " + outcome.Printer + "-" +
                             std::to_string(outcome.JobId) + " (1 file(s))");
    return outcome;
}

} // namespace quillon::app
