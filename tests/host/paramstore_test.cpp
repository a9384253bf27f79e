/*
 * Checks how 16-bit parameters pass between paramWrite, paramRead and the settings store. Those
 * functions take no store: the Amp a test creates decides which one they reach, so each test needs
 * a live window first. The tests compare both sides, through the parameter functions and through
 * the store's own keys, then carry values into a second process and a second window.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "app/amp.h"
#include "store/settingsstore.h"
#include "core/params.h"

namespace {

// The desktop store is one file for the whole test binary: each test starts
// and leaves it empty.
struct ParamStoreTest : ::testing::Test {
    Amp window;
    SettingsStore& settings() { return *window.settingsStore(); }
    void SetUp() override { settings().clear(); }
    void TearDown() override
    {
        settings().clear();
        settings().sync();
    }
};

TEST_F(ParamStoreTest, SettingsLiveUnderTheOrganizationAndApplication)
{
    EXPECT_EQ(settings().settings()->organizationName(), QStringLiteral("Tovrak"));
    EXPECT_EQ(settings().settings()->applicationName(), QStringLiteral("Panorin"));
    EXPECT_TRUE(settings().fileName().endsWith(QStringLiteral("Tovrak/Panorin.conf")));
}

TEST_F(ParamStoreTest, EmptyStoreReadsDefaults)
{
    EXPECT_EQ(paramRead(57), 9950);
    EXPECT_EQ(paramRead(68), 4);
    EXPECT_EQ(paramRead(129), 0x8000);
    EXPECT_EQ(paramRead(7), 0x8000);
    EXPECT_EQ(paramRead(65), 32);
}

// The key is the id as four lower-case hex digits: 32 gives "0020" and 169 gives "00a9". The value
// is kept unsigned, so -20 becomes 65536 - 20 = 65516, or 0xFFEC.
TEST_F(ParamStoreTest, KeysAndValuesInTheSettingsFormat)
{
    paramWrite(32, static_cast<uint16_t>(-20));
    EXPECT_EQ(settings().value("0020").toInt(), 65516);
    EXPECT_EQ(paramRead(32), 0xFFEC);
    paramWrite(169, 4660);
    EXPECT_EQ(settings().value("00a9").toInt(), 4660);
    paramWrite(1, 3);
    EXPECT_EQ(settings().value("0001").toInt(), 3);
    paramWrite(128, 4);
    EXPECT_TRUE(settings().contains("0080"));
    EXPECT_FALSE(settings().settings()->childGroups().size());
}

TEST_F(ParamStoreTest, StoredValuesAreTakenAsSixteenBits)
{
    struct Case {
        const char* key;
        QVariant stored;
        uint16_t id;
        uint16_t read;
    } cases[] = {
        {"0001", 70000, 1, 4464},
        {"0041", 0x8000, 65, 32},  // "no value" reads the default
        {"0039", QStringLiteral("not a number"), 57, 0},
        {"0039", -1, 57, 0xFFFF},
        {"0007", 12, 7, 12},
        {"0044", QStringLiteral("65535"), 68, 0xFFFF},
    };
    // The values go in past paramWrite, as a hand-edited file could hold them. 70000 keeps its low
    // 16 bits, 70000 - 65536 = 4464, and text that is no number reads as 0, not as the default
    // 9950.
    for (const Case& c : cases) {
        settings().setValue(c.key, c.stored);
        EXPECT_EQ(paramRead(c.id), c.read) << c.key;
    }
    // Writing the "no value" mark through paramWrite also brings the default back.
    paramWrite(65, 0x8000);
    EXPECT_EQ(paramRead(65), 32);
}

TEST(ParamStoreChild, ReadsWhatTheParentWrote)
{
    // Without the variable this is an ordinary run of the whole binary, where no parent has stored
    // a value.
    const char* expected = getenv("PANORIN_EXPECT_VOLUME");
    if (!expected)
        GTEST_SKIP() << "runs only as the second process of ValueSurvivesIntoASecondProcess";
    Amp window;
    EXPECT_EQ(static_cast<int16_t>(paramRead(32)), atoi(expected));
}

TEST_F(ParamStoreTest, ValueSurvivesIntoASecondProcess)
{
    // The child reads the desktop store of this process's configuration folder.
    paramWrite(32, static_cast<uint16_t>(-37));
    // The value must be on disk before the child starts, since the two processes share only the
    // file.
    ASSERT_TRUE(settings().sync());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PANORIN_TEST_CONFIG", qEnvironmentVariable("XDG_CONFIG_HOME"));
    env.insert("PANORIN_EXPECT_VOLUME", "-37");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ParamStoreChild.ReadsWhatTheParentWrote"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // A skipped test also exits with 0, so this line is what proves that the child really compared
    // the value.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

}  // namespace

namespace {

TEST(SettingsStoreKinds, FileAndMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profile.ini"));
    {
        // The first window is gone before the second opens the path, so the value can only come
        // from the file: -5 reads back as 0xFFFB.
        Amp window(SettingsStore::file(path));
        paramWrite(32, static_cast<uint16_t>(-5));
        EXPECT_TRUE(window.settingsStore()->sync());
    }
    {
        Amp window(SettingsStore::file(path));
        EXPECT_EQ(paramRead(32), 0xFFFB);
    }
    Amp window(SettingsStore::memory());
    EXPECT_EQ(paramRead(32), 0);  // the default: nothing is shared with the file
    paramWrite(32, 7);
    EXPECT_EQ(paramRead(32), 7);
    EXPECT_TRUE(window.settingsStore()->sync());
    EXPECT_TRUE(window.settingsStore()->fileName().isEmpty());
}

}  // namespace
