/*
 * Tests the settings file functions on INI-style text. GetProfileString reads a value from a
 * section, and WriteProfileString changes one value while keeping every other line.
 * SerialDevicePath finds a serial device, and DefaultSettingsPath gives the usual location of the
 * settings file. The fixture writes raw bytes to a file in a fresh temporary folder and reads raw
 * bytes back, so each test sees the exact line endings and encoding the writer produced. Written
 * files use CRLF line ends and UTF-8, and reading also accepts Latin-1.
 */
#include "ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kel;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // Write and Read both use path, which a test may change before its first call.
    QString Write(const QByteArray& bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Read() const
    {
        QFile file(path);
        // A file that cannot be opened reads as "<missing>", so it never equals any expected
        // contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Get(const char* section, const char* key, const char* def = "dflt") const
    {
        // The default "dflt" lets a key that is not found be told apart from a key with an empty
        // value.
        return GetProfileString(path, QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def));
    }
    bool Set(const char* section, const char* key, const QString& value)
    {
        return WriteProfileString(path, QString::fromLatin1(section), QString::fromLatin1(key), value);
    }

    QTemporaryDir dir;
    // dir is declared before path, so it already exists when this initializer calls filePath.
    QString path = dir.filePath(QStringLiteral("kinvora.ini"));
};

}  // namespace

TEST_F(ProfileFileTest, ReadsValuesLikeThePrivateProfileFunctions)
{
    // Mixes CRLF and LF endings, padded names, quotes, a repeated key and a repeated section, so
    // each row below tests one reading rule.
    Write("; comment=not a key\n"
          "[Kinvora General]\r\n"
          "CommPort=2\r\n"
          "  unitnumber =  17  \n"
          "Quoted=\"  a b  \"\n"
          "Half=\"open\n"
          "Path=x=y=z\n"
          "Empty=\n"
          "NoEquals\n"
          "commport=3\n"
          "[ kinvora mrulist ]\n"
          "Item1=/home/u/Mixed Case.kel\n"
          "[Kinvora General]\n"
          "TXDelay=5\n"
          "[Other]\n"
          "Item2=other\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Kinvora General", "CommPort", "2"},      // first of two equal keys
        {"KINVORA GENERAL", "UNITNUMBER", "17"},   // case and blanks do not matter
        {"Kinvora General", "Quoted", "  a b  "},  // one pair of quotes removed, inside kept
        {"Kinvora General", "Half", "\"open"},
        {"Kinvora General", "Path", "x=y=z"},  // split at the first "="
        {"Kinvora General", "Empty", ""},
        {"Kinvora General", "NoEquals", "dflt"},
        {"Kinvora General", "Item1", "dflt"},    // key of another section
        {"Kinvora General", "TXDelay", "dflt"},  // a repeated section is not read
        {"Kinvora MRUList", "Item1", "/home/u/Mixed Case.kel"},
        {"Kinvora MRUList", "Item2", "dflt"},
        {"Missing", "CommPort", "dflt"},
        {"", "comment", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.section, c.key), QString::fromLatin1(c.value)) << c.section << "/" << c.key;
}

TEST_F(ProfileFileTest, MissingFileGivesTheDefaultAndLongValuesAreCut)
{
    // Nothing has been written yet, so the missing file gives the default.
    EXPECT_EQ(Get("Kinvora General", "CommPort", "1"), QStringLiteral("1"));
    const QByteArray longValue(300, 'v');
    Write("[S]\nK=" + longValue + "\n");
    // Values and defaults alike are cut to 254 characters.
    EXPECT_EQ(Get("S", "K"), QString(254, u'v'));
    EXPECT_EQ(GetProfileString(path, QStringLiteral("S"), QStringLiteral("None"), QString(300, u'd')),
              QString(254, u'd'));
}

TEST_F(ProfileFileTest, WritingKeepsEveryOtherLine)
{
    Write("; settings\n"
          "[Kinvora General]\n"
          "commport = 1\n"
          "odd line without equals\n"
          "UnitNumber=4\n"
          "\n"
          "[Kinvora Ports]\n"
          "Port1=/dev/pts/3   \n"
          "[Kinvora MRUList]\n"
          "Item1=a.kel");
    // Section and key match regardless of case, yet the rewritten line takes the key as given here
    // and drops the blanks around "=".
    EXPECT_TRUE(Set("KINVORA GENERAL", "CommPort", QStringLiteral("2")));
    // A new key goes after the section's last line that has text, ahead of the blank line before
    // the next section.
    EXPECT_TRUE(Set("Kinvora General", "TXDelay", QStringLiteral("10")));
    EXPECT_TRUE(Set("Kinvora MRUList", "Item2", QStringLiteral("b.kel")));
    // A section not in the file is added at its end.
    EXPECT_TRUE(Set("New Section", "Key", QStringLiteral("v")));
    // Every line ends in CRLF afterwards, including the last one, which had no line end; the
    // trailing blanks of Port1 are kept.
    EXPECT_EQ(Read(),
              QByteArray("; settings\r\n"
                         "[Kinvora General]\r\n"
                         "CommPort=2\r\n"
                         "odd line without equals\r\n"
                         "UnitNumber=4\r\n"
                         "TXDelay=10\r\n"
                         "\r\n"
                         "[Kinvora Ports]\r\n"
                         "Port1=/dev/pts/3   \r\n"
                         "[Kinvora MRUList]\r\n"
                         "Item1=a.kel\r\n"
                         "Item2=b.kel\r\n"
                         "[New Section]\r\n"
                         "Key=v\r\n"));
}

TEST_F(ProfileFileTest, WritingCreatesFolderAndFileInUtf8)
{
    // Neither folder exists yet, and the write must create both.
    path = dir.filePath(QStringLiteral("a/b/kinvora.ini"));
    const QString name = QStringLiteral("/home/j\u00fcrgen/caf\u00e9.kel");
    EXPECT_TRUE(Set("Kinvora MRUList", "Item1", name));
    EXPECT_EQ(Read(), QByteArray("[Kinvora MRUList]\r\nItem1=/home/j\xc3\xbcrgen/caf\xc3\xa9.kel\r\n"));
    EXPECT_EQ(Get("Kinvora MRUList", "Item1"), name);
    // Names no 8-bit code page holds come back as they went in.
    const QString cyrillic = QStringLiteral("/home/\u043e\u043b\u044f/\u041b\u0438\u043d\u0438\u044f 2.kel");
    EXPECT_TRUE(Set("Kinvora MRUList", "Item2", cyrillic));
    EXPECT_EQ(Get("Kinvora MRUList", "Item2"), cyrillic);
    EXPECT_EQ(Get("Kinvora MRUList", "Item1"), name);
    // An empty value is stored as a key with nothing after "=", so it reads back empty rather than
    // as the default.
    EXPECT_TRUE(Set("Kinvora MRUList", "Item1", QString()));
    EXPECT_EQ(Get("Kinvora MRUList", "Item1"), QString());
}

TEST_F(ProfileFileTest, AFileInLatin1IsStillRead)
{
    // These bytes are not valid UTF-8, so the reader takes them as Latin-1.
    Write("[Kinvora MRUList]\r\nItem1=/home/j\xfcrgen/caf\xe9.kel\r\n");
    EXPECT_EQ(Get("Kinvora MRUList", "Item1"), QStringLiteral("/home/j\u00fcrgen/caf\u00e9.kel"));
    // Written again, the whole file is UTF-8.
    EXPECT_TRUE(Set("Kinvora General", "CommPort", "2"));
    EXPECT_EQ(Read(),
              QByteArray("[Kinvora MRUList]\r\nItem1=/home/j\xc3\xbcrgen/caf\xc3\xa9.kel\r\n"
                         "[Kinvora General]\r\nCommPort=2\r\n"));
}

// Any CR or LF, a "]" in a section, an "=" or "[" in a key, or an empty section or key makes the
// write fail, and the file stays byte for byte as it was.
TEST_F(ProfileFileTest, RefusesTextThatWouldAddLinesOrSections)
{
    Write("[S]\nK=old\n");
    const QByteArray before = Read();
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "K", "a.kel\n[Kinvora Ports]\nPort1=/dev/sda"},
        {"S", "K", "a\rb"},
        {"S\n", "K", "v"},
        {"S]x", "K", "v"},
        {"S", "K=x", "v"},
        {"S", "[K]", "v"},
        {"S", "", "v"},
        {"", "K", "v"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Set(c.section, c.key, QString::fromLatin1(c.value))) << c.section << c.key;
    EXPECT_EQ(Read(), before);
}

TEST_F(ProfileFileTest, UnreadableFileIsNotReplaced)
{
    Write("[S]\nK=old\n");
    // Only write permission is left, so the file cannot be read.
    QFile::setPermissions(path, QFile::WriteOwner);
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    // The writer cannot read the old contents, so it refuses rather than write a file holding only
    // the new key.
    EXPECT_FALSE(Set("S", "Other", QStringLiteral("v")));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Read(), QByteArray("[S]\nK=old\n"));
}

TEST_F(ProfileFileTest, SerialDeviceComesFromThePortsSectionOrTtyUsb)
{
    Write("[kinvora ports]\nport2 = /dev/serial/by-id/usb-Maker_Cable-if00\nPort3=\n");
    const struct {
        int port;
        const char* device;
    } cases[] = {
        {1, "/dev/ttyUSB0"},
        {2, "/dev/serial/by-id/usb-Maker_Cable-if00"},
        {3, "/dev/ttyUSB2"},
        {4, "/dev/ttyUSB3"},
        {0, ""},
    };
    // Port N uses the PortN entry of the ports section when it is set and not empty, and otherwise
    // /dev/ttyUSB(N-1); port 0 gives an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(SerialDevicePath(path, c.port), QString::fromLatin1(c.device)) << c.port;
    // With no settings file at all, the fallback device is used.
    EXPECT_EQ(SerialDevicePath(dir.filePath(QStringLiteral("none.ini")), 2), QStringLiteral("/dev/ttyUSB1"));
}

TEST_F(ProfileFileTest, DefaultPathFollowsXdgConfigHome)
{
    // The variable's old state is saved so that it can be restored exactly: set to its old value,
    // or unset if it was unset.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(DefaultSettingsPath(), dir.path() + QStringLiteral("/kinvora.ini"));
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
