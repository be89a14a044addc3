// Printer device: CUPS through lp/lpstat (run without a shell, arguments
// passed as they are) or PDF files in a spool folder, and the printer list.
#include "platform/report/Devices.h"
#include "platform/report/Graphics.h"
#include "platform/report/Render.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Prints a finished report through CUPS or writes it as a PDF into the spool folder. SendToPrinter
// takes the queues from CupsPrinters, renders into a temporary file and passes that to lp through
// Run; with CUPS off, or a target it does not list, it writes a uniquely named spool file instead.
// Printers likewise falls back from CUPS to the configured names. They read the one object that
// PrinterSettings returns by reference, so a change to it holds from the next call.
extern char** environ;

namespace report {

TPrinterSettings& PrinterSettings() {
    static TPrinterSettings settings;
    return settings;
}

namespace {

// Runs a program found on PATH with the given arguments; collects stdout.
// Returns the exit status, or -1 when the program could not be started.
int Run(const std::vector<std::string>& argv, std::string* output) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would wait forever for an end
    // of output.
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return -1;
    }
    char buf[4096];
    ssize_t n;
    // The output is drained even when nobody wants it; a child that fills the pipe would block,
    // and the wait below would not return.
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0)
        if (output) output->append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A program killed by a signal gives -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TPrinterList CupsPrinters() {
    TPrinterList list;
    const TPrinterSettings& s = PrinterSettings();
    std::string out;
    // A missing or failing lpstat counts as having no printers and raises no error.
    if (Run({s.LpstatCommand, "-e"}, &out) != 0) return list;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (!line.empty()) list.Names.push_back(line);
    }
    std::string def;
    if (Run({s.LpstatCommand, "-d"}, &def) == 0) {
        // From "system default destination: office" the part after the colon is taken and trimmed
        // to "office". It becomes the default only if it is also among the listed names.
        const auto colon = def.find(':');
        if (colon != std::string::npos) {
            std::string name = def.substr(colon + 1);
            const auto b = name.find_first_not_of(" \t");
            const auto e = name.find_last_not_of(" \t\r\n");
            name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
            for (size_t i = 0; i < list.Names.size(); ++i)
                if (list.Names[i] == name) list.DefaultIndex = static_cast<int>(i);
        }
    }
    list.FromCups = !list.Names.empty();
    return list;
}

// Builds a file name part of at most 40 bytes. Blanks and dots become underscores and other ASCII
// punctuation, slashes included, is dropped: "Q1 2.5/é" gives "Q1_2_5é".
std::string SafeFilePart(const std::string& title) {
    std::string out;
    for (size_t i = 0; i < title.size();) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (c < 0x80) {
            if (out.size() >= 40) break;
            if (std::isalnum(c) || c == '-' || c == '_') out += static_cast<char>(c);
            else if (c == ' ' || c == '.') out += '_';
            ++i;
            continue;
        }
        // A letter beyond ASCII ("é") is kept whole, as its UTF-8 bytes;
        // a malformed sequence is dropped.
        const size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        bool valid = n > 1 && i + n <= title.size();
        for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(title[i + k]) & 0xC0) == 0x80;
        if (valid) {
            // With 39 bytes used, a two-byte letter would make 41, so the name ends at 39 and the
            // letter is not split.
            if (out.size() + n > 40) break;
            out.append(title, i, n);
        }
        i += valid ? n : 1;
    }
    return out.empty() ? "report" : out;
}

}  // namespace

TPrinterList Printers() {
    const TPrinterSettings& s = PrinterSettings();
    if (s.UseCups) {
        TPrinterList cups = CupsPrinters();
        // One printer from CUPS is enough to leave the configured names out; the two lists are not
        // merged.
        if (cups.FromCups) return cups;
    }
    TPrinterList list;
    list.Names = s.ConfiguredPrinters;
    for (size_t i = 0; i < list.Names.size(); ++i)
        if (list.Names[i] == s.ConfiguredDefault) list.DefaultIndex = static_cast<int>(i);
    // A configured default that is not in the list gives way to the first printer.
    if (list.DefaultIndex < 0 && !list.Names.empty()) list.DefaultIndex = 0;
    return list;
}

std::string SpoolFolder() {
    std::string folder = PrinterSettings().SpoolFolder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zepra-spool";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw EReportError("Cannot create the spool folder " + folder + ": " + ec.message());
    return folder;
}

std::string SendToPrinter(const TPreparedReport& report, const std::string& printerName, int copies) {
    const TPrinterSettings& s = PrinterSettings();
    if (copies < 1) copies = 1;
    if (s.UseCups) {
        const TPrinterList cups = CupsPrinters();
        std::string target = printerName.empty() ? cups.Default() : printerName;
        bool known = false;
        for (const auto& n : cups.Names) known = known || n == target;
        // A name CUPS does not list is no error; control goes on to the spool file below.
        if (known) {
            char temp[] = "/tmp/zepra-print-XXXXXX.pdf";
            // The 4 is the length of ".pdf", which must stay after the filled-in X's. The
            // descriptor is closed at once because RenderPdf writes by name.
            const int fd = mkstemps(temp, 4);
            if (fd < 0) throw EReportError("Cannot create a print file");
            close(fd);
            try {
                RenderPdf(report, temp);
                std::vector<std::string> argv = {s.LpCommand, "-d", target, "-n", std::to_string(copies)};
                if (!report.Title.empty()) argv.insert(argv.end(), {"-t", report.Title});
                argv.push_back(temp);
                // Run waits for lp to end, so the file is removed only after lp has finished with
                // it.
                const int rc = Run(argv, nullptr);
                std::remove(temp);
                if (rc != 0) throw EReportError("The printer " + target + " did not accept the job");
            } catch (...) {
                std::remove(temp);
                throw;
            }
            // An empty result tells the caller that the job went to CUPS; otherwise the spool
            // file's path is returned.
            return "";
        }
    }
    // Keeps names apart when two threads print the same title within one millisecond; the process
    // id does so between programs.
    static std::atomic<unsigned> sequence{0};
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    std::ostringstream name;
    name << SpoolFolder() << '/' << SafeFilePart(report.Title) << '-' << stamp << '-' << getpid() << '-'
         << sequence++ << ".pdf";
    RenderPdf(report, name.str());
    return name.str();
}

}  // namespace report
