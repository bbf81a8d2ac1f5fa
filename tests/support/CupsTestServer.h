#pragma once

#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillon::surface::testing {

// A print server of the test's own: cupsd listening only on a socket in a temporary folder,
// with its configuration, spool and logs there too, and two printers on the cups-pdf backend:
// PdfPrinter (the default, whose PDFs land in the temporary folder; it says it prints on both
// sides) and StoppedPrinter (one-sided, and it takes no jobs). CUPS_SERVER points this process
// and its children at it. The printers leave copies to the filters, so every copy arrives as
// pages of the PDF.
//
// cups-pdf reads its settings only from the system's CUPS folder: the server puts one file
// there, named after this process, and removes it again (and any left by a test that was
// killed).
class CupsTestServer {
public:
    static constexpr const char* PdfPrinter = "quillon-pdf";
    static constexpr const char* StoppedPrinter = "quillon-stopped";

    CupsTestServer();
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Empty when the server runs; otherwise why it cannot run here.
    const std::string& unavailableReason() const { return m_unavailable; }
    const std::string& socketPath() const { return m_socket; }

    // Waits until jobs jobs have completed and returns the PDFs that arrived, oldest first.
    // A job that stops or is aborted, or a timeout, fails the test with the server's log.
    std::vector<std::string> waitForPdfs(int jobs,
                                         std::chrono::seconds timeout = std::chrono::seconds(60));
    // An attribute of the last job the server took, as text ("two-sided-long-edge").
    std::string lastJobAttribute(const char* name) const;
    // The end of the server's error log, for failure messages.
    std::string logTail() const;

private:
    void start();
    bool writeConfiguration();
    bool startDaemon();
    bool addPrinters();
    void stop();

    std::string m_unavailable;
    std::optional<quillon::testing::TemporaryFolder> m_temporary;
    std::string m_folder; // m_temporary's path
    std::string m_socket;
    std::string m_backendSettings; // the cups-pdf file in the system's folder
    pid_t m_daemon = -1;
};

} // namespace quillon::surface::testing
