// Implementation of the report tests' helpers (see ReportTestSupport.h).
#include "ReportTestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace reporttest {

// Lets the report tests look inside finished files. The PDF helpers each build a shell command,
// run it through Capture and interpret what it printed, so a tool that fails shows up as an empty
// string, -1 or a fault line rather than an exception. ZipMember takes the other route: it loads
// the archive with ReadFile, walks the directory with Le and throws when the structure does not
// hold. ScratchDir bounds the life of the files written under its folder.
ScratchDir::ScratchDir() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("zepra-report-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test process.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

namespace {

// Only standard output is collected and the exit status is dropped, so callers judge success by
// the text they get back.
std::string Capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

// Reads from the highest byte down, so the bytes 50 4B 05 06 give 0x06054b50. The cast stops bytes
// from 0x80 up from sign-extending, and at() throws std::out_of_range when an offset points past
// the data.
std::uint32_t Le(const std::string& b, size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

}  // namespace

std::string PdfText(const std::string& pdfPath) { return Capture("pdftotext -layout '" + pdfPath + "' - 2>/dev/null"); }

std::string PdfLayoutFaults(const std::string& pdfPath, double marginPt) {
    struct Word {
        double x0, y0, x1, y1;
        std::string text;
    };
    const std::string xml = Capture("pdftotext -bbox '" + pdfPath + "' - 2>/dev/null");
    // An empty result means no faults, so an unreadable PDF has to return a message of its own.
    if (xml.find("<page ") == std::string::npos) return "no page read from " + pdfPath + "\n";
    static const std::regex pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const std::regex wordRe(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    // A letter's colon with no space before what follows it.
    static const std::regex gluedColon(R"re([A-Za-z\x80-\xff]:[^\s])re");
    std::ostringstream out;
    std::istringstream in(xml);
    std::vector<Word> words;
    double width = 0, height = 0;
    int page = 0;
    // Judges the words gathered for the page just ended, then empties the list for the next one.
    // It captures by reference, so it must run before width and height take the next page's
    // values.
    auto check = [&] {
        const double eps = 0.5;
        for (size_t i = 0; i < words.size(); ++i) {
            const Word& a = words[i];
            if (a.x0 < marginPt - eps || a.x1 > width - marginPt + eps || a.y0 < marginPt - eps ||
                a.y1 > height - marginPt + eps)
                out << "page " << page << ": \"" << a.text << "\" leaves the printable area (x " << a.x0 << "-" << a.x1
                    << ", y " << a.y0 << "-" << a.y1 << ")\n";
            // A time such as 14:07 passes, because the pattern wants a letter before the colon.
            if (std::regex_search(a.text, gluedColon))
                out << "page " << page << ": \"" << a.text << "\" runs a label into its value\n";
            for (size_t j = i + 1; j < words.size(); ++j) {
                const Word& b = words[j];
                const double ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const double oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                // Neighbouring lines may overlap a little in height. Words at y 100-110 and
                // 108-116 share 2 points, under half of the smaller height (4), and pass; at
                // 104-112 they share 6 and are reported if they also overlap sideways.
                if (ox > eps && oy > 0.5 * std::min(a.y1 - a.y0, b.y1 - b.y0))
                    out << "page " << page << ": \"" << a.text << "\" lies over \"" << b.text << "\"\n";
            }
        }
        words.clear();
    };
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, pageRe)) {
            // A page tag closes the page before it; the first one has nothing to close.
            if (page > 0) check();
            ++page;
            width = std::stod(m[1]);
            height = std::stod(m[2]);
        } else if (std::regex_search(line, m, wordRe)) {
            words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
        }
    }
    // No page tag follows the last page, so it is checked here.
    if (page > 0) check();
    return out.str();
}

std::string PdfFonts(const std::string& pdfPath) { return Capture("pdffonts '" + pdfPath + "' 2>/dev/null"); }

int PdfPages(const std::string& pdfPath) {
    const std::string info = Capture("pdfinfo '" + pdfPath + "' 2>/dev/null");
    const auto at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    // Skips the six characters of "Pages:"; stoi passes over the padding and stops after the
    // digits.
    return std::stoi(info.substr(at + 6));
}

// A file that cannot be opened reads as "", which ZipMember then rejects as too short.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

std::string ZipMember(const std::string& zipPath, const std::string& member) {
    const std::string z = ReadFile(zipPath);
    if (z.size() < 22) throw std::runtime_error("not a zip file");
    // The end record is 22 bytes long without its comment. The search runs backwards from the last
    // place it could start, since an archive comment may follow it; the size test above keeps this
    // subtraction from wrapping.
    size_t end = z.size() - 22;
    while (end > 0 && Le(z, end, 4) != 0x06054b50) --end;
    if (Le(z, end, 4) != 0x06054b50) throw std::runtime_error("no zip directory");
    const std::uint32_t entries = Le(z, end + 10, 2);
    size_t pos = Le(z, end + 16, 4);
    for (std::uint32_t e = 0; e < entries; ++e) {
        if (Le(z, pos, 4) != 0x02014b50) throw std::runtime_error("bad zip directory");
        const std::uint32_t method = Le(z, pos + 10, 2);
        const std::uint32_t compressed = Le(z, pos + 20, 4), size = Le(z, pos + 24, 4);
        const std::uint32_t nameLen = Le(z, pos + 28, 2), extraLen = Le(z, pos + 30, 2), commentLen = Le(z, pos + 32, 2);
        const std::uint32_t local = Le(z, pos + 42, 4);
        const std::string name = z.substr(pos + 46, nameLen);
        // Moves to the next directory entry before the name is compared, so that continue carries
        // on from the right place.
        pos += 46 + nameLen + extraLen + commentLen;
        if (name != member) continue;
        // The local header repeats the name and extra field with lengths of its own, which may
        // differ from the directory's, so the data offset uses the local ones.
        const size_t data = local + 30 + Le(z, local + 26, 2) + Le(z, local + 28, 2);
        if (method == 0) return z.substr(data, size);
        std::string out(size, '\0');
        z_stream s{};
        // Negative window bits select raw deflate, as zip members carry no zlib header.
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data() + data));
        s.avail_in = compressed;
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = size;
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        // The output buffer has exactly the size the directory states, so a member that inflates
        // to more never reaches the stream end and is refused.
        if (rc != Z_STREAM_END) throw std::runtime_error("bad zip member " + member);
        return out;
    }
    throw std::runtime_error("zip member not found: " + member);
}

std::shared_ptr<report::TMemoryRowSource> ProductRows(int count) {
    auto rows = std::make_shared<report::TMemoryRowSource>();
    rows->AddColumn("CODIGO", report::TFieldKind::fkInteger, "Código");
    rows->AddColumn("NOME", report::TFieldKind::fkString, "Nome");
    rows->AddColumn("VALOR", report::TFieldKind::fkFloat, "Valor");
    for (int i = 1; i <= count; ++i) rows->AddRow({i, "Produto " + std::to_string(i), i * 1.5});
    return rows;
}

}  // namespace reporttest
