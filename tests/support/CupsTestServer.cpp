#include "tests/support/CupsTestServer.h"

#include "tests/support/Files.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillon::surface::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* Daemon = "/usr/sbin/cupsd";
constexpr const char* PdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* PdfPrinterDescription = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* SystemFolder = "/etc/cups";
constexpr const char* SettingsPrefix = "cups-pdf-quillon-test-";

using quillon::testing::readFile;

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Runs a program with its output appended to a log file; its exit status, -1 when it did not run.
int run(const std::vector<std::string>& arguments, const std::string& log, pid_t* background) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    if (background) {
        *background = pid;
        return 0;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool socketAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// Settings files of servers whose test process is gone.
void removeStaleSettings() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(SystemFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(SettingsPrefix, 0) != 0)
            continue;
        const pid_t owner = std::atoi(name.c_str() + std::strlen(SettingsPrefix));
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), error);
    }
}

} // namespace

CupsTestServer::CupsTestServer() {
    start();
}

CupsTestServer::~CupsTestServer() {
    stop();
}

void CupsTestServer::start() {
    // The backend is open to root alone: whether it is there is all another user can see.
    for (const char* program : {Daemon, PdfBackend}) {
        if (!fs::exists(program)) {
            m_unavailable = std::string(program) + " is not installed (packages cups and "
                                                   "printer-driver-cups-pdf)";
            return;
        }
    }
    // cups-pdf changes to the job's user to write the PDF, which only root may do, and reads
    // its settings from the system's folder.
    if (::geteuid() != 0) {
        m_unavailable = "cups-pdf writes its PDFs only when the server runs as root";
        return;
    }
    if (::access(SystemFolder, W_OK) != 0) {
        m_unavailable =
            std::string(SystemFolder) + " is not writable, so cups-pdf cannot be set up";
        return;
    }
    if (writeConfiguration() && startDaemon())
        addPrinters();
}

bool CupsTestServer::writeConfiguration() {
    // Under /tmp rather than $TMPDIR: the filters, running as lp, must reach it, and the
    // socket's path must stay short.
    try {
        m_temporary.emplace("quillon-cups", "/tmp");
    } catch (const fs::filesystem_error& error) {
        m_unavailable = std::string("no temporary folder: ") + error.what();
        return false;
    }
    m_folder = m_temporary->path().string();
    m_socket = m_folder + "/cups.sock";
    // Filters run as the unprivileged user lp: the folders must be open to it.
    ::chmod(m_folder.c_str(), 0755);
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "out"})
        fs::create_directory(m_folder + "/" + sub);
    fs::create_directory(m_folder + "/tmp");
    ::chmod((m_folder + "/tmp").c_str(), 01777);

    const std::string files =
        "ServerRoot " + m_folder + "/etc\n" + "RequestRoot " + m_folder + "/spool\n" + "TempDir " +
        m_folder + "/tmp\n" + "CacheDir " + m_folder + "/cache\n" + "StateDir " + m_folder +
        "/state\n" + "ErrorLog " + m_folder + "/log/error_log\n" + "AccessLog " + m_folder +
        "/log/access_log\n" + "PageLog " + m_folder + "/log/page_log\n" + "SystemGroup root\n";
    const std::string daemon = "Listen " + m_socket +
                               "\n"
                               "LogLevel info\n"
                               "Browsing No\n"
                               "WebInterface No\n"
                               "DefaultAuthType None\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                               "  </Limit>\n</Policy>\n";
    m_backendSettings =
        std::string(SystemFolder) + "/" + SettingsPrefix + std::to_string(::getpid()) + ".conf";
    const std::string backend = "Out " + m_folder + "/out\n" + "AnonDirName " + m_folder +
                                "/out\n" + "Spool " + m_folder + "/cups-pdf-spool\n" + "GSTmp " +
                                m_folder + "/tmp\n" + "Log " + m_folder + "/log\n";
    // The stock description, with copies left to the filters; the PDF printer's says it prints
    // on both sides as well.
    std::string description = readFile(PdfPrinterDescription);
    const std::size_t firstLine = description.find('\n');
    if (firstLine == std::string::npos) {
        m_unavailable = std::string(PdfPrinterDescription) + " cannot be read";
        return false;
    }
    description.insert(firstLine + 1, "*cupsManualCopies: True\n");
    std::string twoSided = description;
    twoSided.insert(
        firstLine + 1,
        "*OpenUI *Duplex/Two-Sided: PickOne\n"
        "*OrderDependency: 20 AnySetup *Duplex\n"
        "*DefaultDuplex: None\n"
        "*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
        "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
        "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
        "*CloseUI: *Duplex\n");
    removeStaleSettings();
    if (!writeFile(m_folder + "/etc/cups-files.conf", files) ||
        !writeFile(m_folder + "/etc/cupsd.conf", daemon) ||
        !writeFile(m_folder + "/pdf.ppd", twoSided) ||
        !writeFile(m_folder + "/one-sided.ppd", description) ||
        !writeFile(m_backendSettings, backend)) {
        m_unavailable = "the server's configuration cannot be written";
        return false;
    }
    return true;
}

bool CupsTestServer::startDaemon() {
    const std::string log = m_folder + "/log/cupsd.out";
    if (run({Daemon, "-f", "-c", m_folder + "/etc/cupsd.conf", "-s",
             m_folder + "/etc/cups-files.conf"},
            log, &m_daemon) != 0) {
        m_unavailable = "cupsd cannot be started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!socketAnswers(m_socket)) {
        int status = 0;
        if (::waitpid(m_daemon, &status, WNOHANG) == m_daemon) {
            m_daemon = -1;
            m_unavailable = "cupsd stopped at once: " + readFile(log) + logTail();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            m_unavailable = "cupsd does not answer on its socket: " + logTail();
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    ::setenv("CUPS_SERVER", m_socket.c_str(), 1);
    // This thread's CUPS settings may have been read before the variable was set.
    cupsSetServer(m_socket.c_str());
    return true;
}

bool CupsTestServer::addPrinters() {
    const std::string log = m_folder + "/log/lpadmin.out";
    const std::string device = "cups-pdf:/quillon-test-" + std::to_string(::getpid());
    const std::string description = m_folder + "/pdf.ppd";
    const std::string oneSided = m_folder + "/one-sided.ppd";
    // Without -E a new printer is stopped and refuses jobs. Cairo turns the PDF into the
    // PostScript cups-pdf takes with the text still text, so pdftotext reads what arrives.
    const bool added =
        run({"lpadmin", "-p", PdfPrinter, "-E", "-v", device, "-P", description, "-o",
             "pdftops-renderer-default=pdftocairo"},
            log, nullptr) == 0 &&
        run({"lpadmin", "-d", PdfPrinter}, log, nullptr) == 0 &&
        run({"lpadmin", "-p", StoppedPrinter, "-v", device, "-P", oneSided}, log, nullptr) == 0;
    if (!added)
        m_unavailable = "lpadmin cannot add the printers: " + readFile(log);
    return added;
}

void CupsTestServer::stop() {
    if (m_daemon > 0) {
        ::kill(m_daemon, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (::waitpid(m_daemon, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_daemon, SIGKILL);
                ::waitpid(m_daemon, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        m_daemon = -1;
        ::unsetenv("CUPS_SERVER");
    }
    std::error_code error;
    if (!m_backendSettings.empty())
        fs::remove(m_backendSettings, error);
    m_temporary.reset();
}

std::vector<std::string> CupsTestServer::waitForPdfs(int jobs, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        cups_job_t* list = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int completed = 0;
        std::string failed;
        for (int i = 0; i < count; ++i) {
            if (list[i].state == IPP_JSTATE_COMPLETED)
                ++completed;
            else if (list[i].state >= IPP_JSTATE_STOPPED && list[i].state != IPP_JSTATE_COMPLETED)
                failed = "job " + std::to_string(list[i].id) + " did not complete";
        }
        cupsFreeJobs(count, list);
        if (!failed.empty()) {
            ADD_FAILURE() << failed << "\n" << logTail();
            return {};
        }
        if (completed >= jobs)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << completed << " of " << jobs << " jobs completed in time\n"
                          << logTail();
            return {};
        }
        std::this_thread::sleep_for(100ms);
    }
    std::vector<fs::directory_entry> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder + "/out"))
        if (entry.path().extension() == ".pdf")
            files.push_back(entry);
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.last_write_time() < b.last_write_time();
    });
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : files)
        paths.push_back(entry.path().string());
    return paths;
}

std::string CupsTestServer::lastJobAttribute(const char* name) const {
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < count; ++i)
        last = std::max(last, list[i].id);
    cupsFreeJobs(count, list);
    if (last == 0)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string job = "ipp://localhost/jobs/" + std::to_string(last);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, job.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[256] = "";
        ippAttributeString(attribute, text, sizeof text);
        value = text;
    }
    ippDelete(response);
    return value;
}

std::string CupsTestServer::logTail() const {
    const std::string log = readFile(m_folder + "/log/error_log");
    constexpr std::size_t Tail = 3000;
    return log.size() > Tail ? log.substr(log.size() - Tail) : log;
}

} // namespace quillon::surface::testing
