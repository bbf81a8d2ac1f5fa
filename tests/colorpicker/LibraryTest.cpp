/*
 * Inspects the built shared library from outside by running readelf on it and picking entries out
 * of the printed dynamic section. One test checks the libraries it links to, the other its soname.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The dynamic section of the built library, as readelf prints it.
QString dynamicSection() {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), HUEPANE_LIBRARY_FILE});
    // A tool that cannot start, takes over 30 seconds or reports an error gives an empty string,
    // which makes both tests fail.
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(readelf.readAllStandardOutput());
}

// Collects the bracketed text of each line with the given tag: "(NEEDED) Shared library:
// [libc.so.6]" gives "libc.so.6".
QStringList entries(const QString& section, const QString& tag) {
    QStringList found;
    const QRegularExpression line("\\(" + tag + "\\)\\s+[^\\[]*\\[([^\\]]+)\\]");
    for (auto it = line.globalMatch(section); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

TEST(Library, dependsOnlyOnQtAndTheSystem) {
    const QString section = dynamicSection();
    ASSERT_FALSE(section.isEmpty()) << "readelf -d " << HUEPANE_LIBRARY_FILE;
    // The Widgets check also keeps an empty list from passing the loop below.
    const QStringList needed = entries(section, "NEEDED");
    EXPECT_TRUE(needed.contains("libQt6Widgets.so.6"));
    // Qt, the C and C++ run-times, and the sanitizer run-times of an instrumented build.
    const QRegularExpression allowed(
        "^(libQt6(Core|Gui|Widgets)\\.so\\.6|libstdc\\+\\+\\.so\\.6|libm\\.so\\.6|"
        "libgcc_s\\.so\\.1|libc\\.so\\.6|lib(a|ub)san\\.so\\.\\d+)$");
    for (const QString& library : needed)
        EXPECT_TRUE(allowed.match(library).hasMatch()) << library.toStdString();
}

TEST(Library, carriesAVersionedSoname) {
    EXPECT_EQ(entries(dynamicSection(), "SONAME"), QStringList{"libhuepane.so.1"});
}

} // namespace
