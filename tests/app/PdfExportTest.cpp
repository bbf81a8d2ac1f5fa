// The PDF export of the real documents of the corpus, read back by other programs: qpdf finds
// nothing wrong in any of them, and an export's bookmarks and table of contents lead to the
// pages that hold what they name.

#include "CommandTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;
using quillon::testing::Outcome;

namespace {

const std::string corpus = QUILLON_CORPUS_DIR;

struct ToolRun {
    int ExitCode = -1;
    QByteArray Out;
};

ToolRun tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

bool haveTools() {
    for (const char* program : {"qpdf", "pdftotext"})
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    return true;
}

class PdfExport : public ::testing::Test {
protected:
    void SetUp() override {
        if (corpus.empty())
            GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
        if (!haveTools())
            GTEST_SKIP() << "qpdf and pdftotext (poppler-utils) are needed";
    }

    // Exports the document with the default options.
    fs::path exportPdf(const std::string& document, Outcome* outcome = nullptr) {
        const fs::path pdf = folder / (fs::path(document).stem().string() + ".pdf");
        const Outcome result = quillon::testing::runQuillon(
            {"export", corpus + "/" + document, "-o", pdf.string(), "-q"}, folder,
            folder / "registry");
        if (outcome)
            *outcome = result;
        return pdf;
    }

    quillon::testing::TemporaryFolder temporary{"quillon-pdf"};
    fs::path folder = temporary.path();
};

// Every Office document of the corpus.
std::vector<std::string> corpusDocuments() {
    std::vector<std::string> names;
    if (corpus.empty() || !fs::is_directory(corpus))
        return {"(none)"};
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find(".md") == std::string::npos &&
            name.find(".tsv") == std::string::npos)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CorpusPdf : public PdfExport, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusPdf, qpdfFindsNoErrors) {
    Outcome outcome;
    const fs::path pdf = exportPdf(GetParam(), &outcome);
    // A document whose projects are all locked gives no export; one whose code cannot be read
    // ends its job with the pages it has.
    if (!fs::exists(pdf))
        GTEST_SKIP() << "no export: " << outcome.Err;
    const ToolRun check = tool("qpdf", {"--check", QString::fromStdString(pdf.string())});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString();
    EXPECT_TRUE(check.Out.contains("No syntax or stream encoding errors"))
        << check.Out.toStdString();
    EXPECT_EQ(tool("pdftotext", {QString::fromStdString(pdf.string()), "-"}).ExitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Documents, CorpusPdf, ::testing::ValuesIn(corpusDocuments()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A PDF as qpdf and pdftotext read it: its pages' text, the outline, and the links of a page
// with the words under each link.
class ReadPdf {
public:
    explicit ReadPdf(const fs::path& pdf)
        : m_path(QString::fromStdString(pdf.string())) {
        const QJsonObject json =
            QJsonDocument::fromJson(tool("qpdf", {"--json", m_path}).Out).object();
        m_objects = json["qpdf"].toArray()[1].toObject();
        const QJsonArray pages = json["pages"].toArray();
        for (int i = 0; i < pages.size(); ++i)
            m_pages.push_back(pages[i].toObject()["object"].toString());
        m_outline = json["outlines"].toArray();
        m_text = QString::fromUtf8(tool("pdftotext", {"-layout", m_path, "-"}).Out).split('\f');
    }

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const QJsonArray& outline() const { return m_outline; }
    QString pageText(int page) const {
        return page >= 1 && page <= m_text.size() ? m_text[page - 1] : QString();
    }

    struct Link {
        QStringList Words;     // under the link, left to right
        double TextLeft = 1e9; // of its first word
        int Page = 0;          // the page it leads to
    };
    std::vector<Link> links(int page) const {
        const QJsonObject pageObject = value(m_pages[static_cast<std::size_t>(page - 1)]);
        const double height = pageObject["/MediaBox"].toArray()[3].toDouble();
        const auto words = wordsOf(page);
        std::vector<Link> links;
        for (const QJsonValue& reference : pageObject["/Annots"].toArray()) {
            const QJsonObject annotation = value(reference.toString());
            const QJsonArray rect = annotation["/Rect"].toArray();
            Link link;
            link.Page = pageOf(annotation["/Dest"].toArray()[0].toString());
            for (const Word& word : words)
                if (word.Left >= rect[0].toDouble() - 1 && word.Right <= rect[2].toDouble() + 1 &&
                    height - word.Bottom >= rect[1].toDouble() - 2 &&
                    height - word.Top <= rect[3].toDouble() + 2) {
                    link.Words.push_back(word.Text);
                    link.TextLeft = std::min(link.TextLeft, word.Left);
                }
            links.push_back(link);
        }
        return links;
    }

    int pageOf(const QString& reference) const {
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i] == reference)
                return static_cast<int>(i + 1);
        return 0;
    }

private:
    struct Word {
        double Left, Top, Right, Bottom;
        QString Text;
    };

    QJsonObject value(const QString& reference) const {
        return m_objects["obj:" + reference].toObject()["value"].toObject();
    }

    std::vector<Word> wordsOf(int page) const {
        const QString html =
            QString::fromUtf8(tool("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                                 QString::number(page), m_path, "-"})
                                  .Out);
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        std::vector<Word> words;
        for (auto match = word.globalMatch(html); match.hasNext();) {
            const auto m = match.next();
            words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
        }
        return words;
    }

    QString m_path;
    QJsonObject m_objects;
    std::vector<QString> m_pages;
    QJsonArray m_outline;
    QStringList m_text;
};

bool holdsWord(const QString& text, const QString& word) {
    return text.contains(QRegularExpression("\\b" + QRegularExpression::escape(word) + "\\b"));
}

// A procedure begins with the comments above its declaration, which may end a page: its name is
// on the page it begins on or on the next.
bool beginsOn(const ReadPdf& pdf, int page, const QString& name) {
    return holdsWord(pdf.pageText(page), name) || holdsWord(pdf.pageText(page + 1), name);
}

TEST_F(PdfExport, bookmarksAndTheContentsLeadToThePagesOfWhatTheyName) {
    const std::string document = "VBA-Web - Specs.xlsm";
    Outcome outcome;
    const fs::path pdfPath = exportPdf(document, &outcome);
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const ReadPdf pdf(pdfPath);

    // The project, its components with their procedures, then the table of contents.
    const QJsonArray top = pdf.outline();
    ASSERT_EQ(top.size(), 2);
    const QJsonObject project = top[0].toObject();
    EXPECT_EQ(project["title"].toString(), "VBAProject");
    EXPECT_EQ(top[1].toObject()["title"].toString(), "Table of Contents");
    const int contentsPage = top[1].toObject()["destpageposfrom1"].toInt();
    std::set<QString> components;
    int procedures = 0;
    for (const QJsonValue& value : project["kids"].toArray()) {
        const QJsonObject component = value.toObject();
        const QString title = component["title"].toString();
        if (title.startsWith("Procedure Index"))
            continue;
        components.insert(title);
        for (const QJsonValue& kid : component["kids"].toArray()) {
            const QJsonObject procedure = kid.toObject();
            ++procedures;
            EXPECT_TRUE(
                beginsOn(pdf, procedure["destpageposfrom1"].toInt(), procedure["title"].toString()))
                << procedure["title"].toString().toStdString();
        }
    }
    // Every module of the project, as the modules command lists them.
    const Outcome modules = quillon::testing::runQuillon(
        {"modules", "--tsv", corpus + "/" + document}, folder, folder / "registry");
    std::set<QString> withCode;
    for (const QString& row : QString::fromStdString(modules.Out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = row.split('\t');
        if (fields.size() >= 4)
            withCode.insert(fields[1]);
    }
    EXPECT_EQ(components, withCode);
    EXPECT_GT(procedures, 100);

    // Contents lines: "Name ...... 12", a procedure's indented under its component's. The
    // number is the page the job was on when the procedure came up, whose first line may go to
    // the next page: the link leads to where it is. A component's link leads to where the
    // component begins, on or before its first procedure.
    std::vector<std::vector<ReadPdf::Link>> pages;
    double margin = 1e9;
    for (int page = contentsPage; page <= pdf.pageCount(); ++page) {
        pages.push_back(pdf.links(page));
        for (const ReadPdf::Link& link : pages.back())
            margin = std::min(margin, link.TextLeft);
    }
    int lines = 0;
    for (const auto& links : pages) {
        for (const ReadPdf::Link& link : links) {
            ASSERT_GE(link.Words.size(), 2) << link.Words.join(' ').toStdString();
            const QString name = link.Words.front();
            const int given = link.Words.back().toInt();
            ++lines;
            if (link.TextLeft > margin + 1) {
                EXPECT_TRUE(link.Page == given || link.Page == given + 1) << name.toStdString();
                EXPECT_TRUE(beginsOn(pdf, link.Page, name)) << name.toStdString();
            } else {
                EXPECT_LE(link.Page, given + 1) << name.toStdString();
                EXPECT_TRUE(holdsWord(pdf.pageText(link.Page), name)) << name.toStdString();
            }
        }
    }
    EXPECT_GT(lines, procedures);
}

// An Access folder's export has the same bookmarks and links: "Access" as the project, every
// module with code under it, each procedure's bookmark on the page it begins on, the project's
// "Procedure Index", and contents lines leading to the pages of what they name.
TEST_F(PdfExport, anAccessFoldersBookmarksAndContentsLeadToItsModules) {
    const std::string source = corpus + "/access/big_rivers_app/source";
    const fs::path pdfPath = folder / "access.pdf";
    const Outcome outcome = quillon::testing::runQuillon(
        {"export", source, "-o", pdfPath.string(), "-q"}, folder, folder / "registry");
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const ReadPdf pdf(pdfPath);

    const QJsonArray top = pdf.outline();
    ASSERT_EQ(top.size(), 2);
    const QJsonObject project = top[0].toObject();
    EXPECT_EQ(project["title"].toString(), "Access");
    EXPECT_EQ(top[1].toObject()["title"].toString(), "Table of Contents");
    const QJsonArray kids = project["kids"].toArray();
    ASSERT_FALSE(kids.isEmpty());
    const QJsonObject index = kids.last().toObject();
    EXPECT_EQ(index["title"].toString(), "Procedure Index");
    EXPECT_TRUE(pdf.pageText(index["destpageposfrom1"].toInt()).contains("Procedure Index"));

    std::set<QString> modules;
    for (int i = 0; i + 1 < kids.size(); ++i) {
        const QJsonObject module = kids[i].toObject();
        modules.insert(module["title"].toString());
        EXPECT_TRUE(
            holdsWord(pdf.pageText(module["destpageposfrom1"].toInt()), module["title"].toString()))
            << module["title"].toString().toStdString();
        for (const QJsonValue& kid : module["kids"].toArray()) {
            const QJsonObject procedure = kid.toObject();
            EXPECT_TRUE(
                beginsOn(pdf, procedure["destpageposfrom1"].toInt(), procedure["title"].toString()))
                << procedure["title"].toString().toStdString();
        }
    }
    const Outcome listed =
        quillon::testing::runQuillon({"modules", "--tsv", source}, folder, folder / "registry");
    std::set<QString> withCode;
    for (const QString& row : QString::fromStdString(listed.Out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = row.split('\t');
        if (fields.size() >= 4 && fields[3].toInt() > 0)
            withCode.insert(fields[1]);
    }
    EXPECT_EQ(modules, withCode);

    // The first page of the contents, a table: the name (with its leader dots) leads to a page
    // the name begins on, the page number to that page or the next (a procedure's first line
    // may go to the next page).
    const int contentsPage = top[1].toObject()["destpageposfrom1"].toInt();
    const std::vector<ReadPdf::Link> links = pdf.links(contentsPage);
    ASSERT_GT(links.size(), 10U);
    for (const ReadPdf::Link& link : links) {
        ASSERT_FALSE(link.Words.isEmpty());
        QString first = link.Words.front();
        while (first.endsWith('.'))
            first.chop(1);
        bool isNumber = false;
        const int given = first.toInt(&isNumber);
        if (isNumber)
            EXPECT_TRUE(link.Page == given || link.Page == given + 1) << given;
        else
            EXPECT_TRUE(beginsOn(pdf, link.Page, first)) << first.toStdString();
    }
}

} // namespace
