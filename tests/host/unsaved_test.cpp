// Settings that cannot be saved: the window says so, once, and keeps them
// until a save succeeds. The store's folder cannot be made because a file
// stands in its place (which holds for root too).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

#include "app/amp.h"
#include "core/params.h"
#include "panel.h"
#include "store/settingsstore.h"

namespace {

QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

class Unsaved : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        warnings.clear();
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QString folder() const { return dir.filePath(QStringLiteral("settings")); }
    QString path() const { return folder() + QStringLiteral("/Panorin.conf"); }
    void block()
    {
        QDir(folder()).removeRecursively();
        QFile file(folder());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file where the folder should be\n");
    }
    void unblock() { ASSERT_TRUE(QFile::remove(folder())); }

    // The value of a key as the file on disk holds it; empty when absent.
    QString onDisk(const char* key) const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray prefix = QByteArray(key) + '=';
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(prefix))
                return QString::fromLatin1(line.mid(prefix.size()));
        return QString();
    }

    QTemporaryDir dir;
    QtMessageHandler previous = nullptr;
};

TEST_F(Unsaved, StoreKeepsWhatAFailedSyncCouldNotWrite)
{
    block();
    auto store = SettingsStore::file(path());
    store->setValue(QStringLiteral("0001"), 3);
    store->setValue(QStringLiteral("0002"), 4);
    EXPECT_TRUE(store->changed());
    EXPECT_FALSE(store->sync());
    EXPECT_FALSE(store->changed());
    store->remove(QStringLiteral("0001"));
    EXPECT_FALSE(store->sync());
    EXPECT_FALSE(store->contains(QStringLiteral("0001")));
    EXPECT_EQ(store->value(QStringLiteral("0002")).toInt(), 4);

    unblock();
    store->setValue(QStringLiteral("0003"), 5);
    EXPECT_TRUE(store->sync());
    EXPECT_EQ(onDisk("0002"), QStringLiteral("4"));
    EXPECT_EQ(onDisk("0003"), QStringLiteral("5"));
    EXPECT_TRUE(onDisk("0001").isEmpty());

    // Failing again after a success, and a clear while failing.
    block();
    store->clear();
    store->setValue(QStringLiteral("0004"), 6);
    EXPECT_FALSE(store->sync());
    unblock();
    EXPECT_TRUE(store->sync());
    EXPECT_TRUE(onDisk("0002").isEmpty());
    EXPECT_EQ(onDisk("0004"), QStringLiteral("6"));
}

TEST_F(Unsaved, WindowSaysSoUntilTheNextSaveAndLosesNothing)
{
    block();
    panel::Panel p(SettingsStore::file(path()));
    QLabel* label = p.window().findChild<QLabel*>(QStringLiteral("unsaved"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isHidden());

    p.frames(2);  // the first frame enters stand-by, which stores the brightness
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(label->text().contains(path())) << label->text().toStdString();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(path()));

    // Another burst that fails: the same message, nothing more on stderr.
    p.wake();
    p.dial(-1);  // volume -1
    p.shortPress(panel::Stby);
    EXPECT_EQ(static_cast<int16_t>(paramRead(ParamId::Volume)), -1);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(warnings.size(), 1);
    // The panel's events still show beside it.
    EXPECT_EQ(p.window().statusBar()->currentMessage(), QStringLiteral("BTN_D0 released"));
    EXPECT_TRUE(onDisk("0020").isEmpty());

    // The next burst after the folder can be made saves everything.
    unblock();
    p.wake();
    p.shortPress(panel::Stby);
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(onDisk("0020"), QStringLiteral("65535"));
    EXPECT_EQ(onDisk("0041"), QStringLiteral("32"));

    // A new run of failures is told again.
    block();
    p.wake();
    p.shortPress(panel::Stby);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(warnings.size(), 2);
}

}  // namespace
