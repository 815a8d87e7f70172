/*
 * Writes receipts and customer display commands to files and to a virtual serial line, then
 * compares the bytes that arrive with ones spelled out by hand. PortWriter turns a port name into
 * a path through the settings, opens it as a file or a serial line, and raises an error when that
 * fails. CustomerDisplay answers true or false instead, so that a sale can go on without a
 * display. Port mappings live in settings shared between tests, so a test that saves one deletes
 * it at its end.
 */
#include "print/escpos.h"
#include "print/portwriter.h"

#include "core/error.h"
#include "settings/settings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace zq::print;

namespace {

// Takes ints because values above 0x7F may not fit a char in a braced list. Appending one at a
// time also keeps zero bytes, which a plain C string would end at.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int c : b) out.append(char(c));
    return out;
}

// A failed open is recorded but doesn't stop the test; the empty result then fails the comparison
// as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Creates the folder first, since opening a file in a folder that doesn't exist is one of the
// errors PortWriter raises.
QString scratch(const QString &name)
{
    const QString dir = zqtest::tempDir() + QStringLiteral("/port");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

}  // namespace

// A receipt as the counter writes it: escape items and GBK text lines, each
// ended by CR LF. The Chinese bytes are spelled out so that a wrong code
// page shows.
TEST(PortWriter, WritesGbkTextAndEscapeBytesExactly)
{
    const QString path = scratch(QStringLiteral("receipt.txt"));
    {
        // The inner block ends the writer's life before the file is read, so everything it wrote
        // has reached the file.
        PortWriter port(path);
        port.writeRawLine(esc::lineSpacing(0x0B));
        port.writeRawLine(esc::printMode(esc::ModeHeader));
        // writeLine converts to GBK and adds CR LF; the full-width colon becomes A3 BA.
        // writeRawLine adds the same ending to bytes it leaves alone, while writeRaw and write add
        // nothing.
        port.writeLine(QStringLiteral("合计：12.50"));
        port.writeRaw(esc::OpenDrawer);
        port.write(QStringLiteral("A"));
        port.writeRaw(esc::PartialCut);
    }
    const QByteArray expected = bytes({0x1B, 0x33, 0x0B, 0x0D, 0x0A,
                                       0x1B, 0x21, 0x29, 0x0D, 0x0A,
                                       0xBA, 0xCF, 0xBC, 0xC6, 0xA3, 0xBA, '1', '2', '.', '5', '0', 0x0D, 0x0A,
                                       0x1B, 0x70, 0x00, 0x19, 0xFA,
                                       'A',
                                       0x1B, 0x69});
    // Compared as hex, so a failure shows the control bytes readably.
    EXPECT_EQ(readAll(path).toHex(' '), expected.toHex(' '));
}

TEST(PortWriter, PlainFileIsReplacedOrAppendedAsAsked)
{
    struct Case {
        FileMode mode;
        QByteArray expected;
    };
    const Case cases[] = {{FileMode::Truncate, "new"}, {FileMode::Append, "oldnew"}};
    for (const Case &c : cases) {
        // Both cases use the same file, so it is filled with "old" afresh each time; otherwise the
        // second would start from what the first left.
        const QString path = scratch(QStringLiteral("mode.txt"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("old");
        }
        PortOptions options;
        options.fileMode = c.mode;
        PortWriter port(path, options);
        port.write(QStringLiteral("new"));
        // The writer is still in scope when the file is read, so it has to be closed by hand.
        port.close();
        EXPECT_EQ(readAll(path), c.expected);
    }
}

TEST(PortWriter, PortThatCannotBeOpenedRaisesClearError)
{
    zq::settings::SaveSetting(QString::fromLatin1(PortSettingsApp), QString::fromLatin1(PortSettingsSection),
                              QStringLiteral("LPT3"), QStringLiteral("/dev/usb/no-such-printer"));
    struct Case {
        QString port;
        qint64 number;
    };
    const Case cases[] = {
        {QStringLiteral("/no/such/folder/receipt.txt"), PortNotFoundError},
        {QStringLiteral("/dev/ttyS97"), PortNotFoundError},              // serial line not there
        {QStringLiteral("LPT3"), PortNotFoundError},                     // mapped to a missing device
        {zqtest::tempDir(), PortAccessError},                            // a folder, not writable as a file
    };
    for (const Case &c : cases) {
        try {
            // Opening happens in the constructor, so the error must come from here; getting past
            // it is a failure.
            PortWriter port(c.port);
            ADD_FAILURE() << "opened " << c.port.toStdString();
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.number(), c.number) << c.port.toStdString();
            // The message names the port as the caller gave it: for the mapped case that is LPT3,
            // the name the user knows, not the device path behind it.
            EXPECT_TRUE(e.description().contains(c.port)) << e.description().toStdString();
        }
    }
    zq::settings::DeleteSetting(QString::fromLatin1(PortSettingsApp), QString::fromLatin1(PortSettingsSection),
                                QStringLiteral("LPT3"));
}

TEST(PortWriter, WritingAClosedPortFails)
{
    PortWriter port;
    EXPECT_THROW(port.write(QStringLiteral("x")), zq::Error);
}

TEST(PortWriter, OldPortNamesResolveThroughSettings)
{
    const QString app = QString::fromLatin1(PortSettingsApp);
    const QString section = QString::fromLatin1(PortSettingsSection);
    // A saved mapping is used for LPT2, while LPT1 below has none saved here and falls to its
    // default device.
    zq::settings::SaveSetting(app, section, QStringLiteral("LPT2"), QStringLiteral("/dev/usb/lp7"));
    struct Case {
        QString port;
        QString path;
    };
    // Port names count from 1 and devices from 0, so COM4 is ttyS3. Letter case and a trailing
    // colon make no difference. A file on drive c: moves to the data folder under its own name,
    // and paths that are already absolute pass through unchanged.
    const Case cases[] = {
        {QStringLiteral("LPT1"), QStringLiteral("/dev/usb/lp0")},
        {QStringLiteral("lpt2"), QStringLiteral("/dev/usb/lp7")},
        {QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0")},
        {QStringLiteral("com4:"), QStringLiteral("/dev/ttyS3")},
        {QStringLiteral("c:\\1.txt"), qEnvironmentVariable("ZQ_DATA_DIR") + QStringLiteral("/1.txt")},
        {QStringLiteral("/tmp/receipt.txt"), QStringLiteral("/tmp/receipt.txt")},
        {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
    };
    for (const Case &c : cases) EXPECT_EQ(resolvePort(c.port), c.path) << c.port.toStdString();
    zq::settings::DeleteSetting(app, section, QStringLiteral("LPT2"));

    EXPECT_TRUE(isSerialPath(QStringLiteral("/dev/ttyS0")));
    EXPECT_TRUE(isSerialPath(QStringLiteral("/dev/ttyUSB1")));
    EXPECT_FALSE(isSerialPath(QStringLiteral("/dev/usb/lp0")));
}

// A virtual serial port: what goes down the line arrives unchanged (no
// newline translation), at the line settings asked for.
TEST(PortWriter, SerialLineCarriesBytesUnchanged)
{
    // The test keeps the master end and PortWriter opens the other one by name. Access must be
    // granted and the line unlocked before that end can be opened. O_NOCTTY keeps the line from
    // becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString line = QString::fromLocal8Bit(ptsname(master));
    // The name of a virtual line must count as serial too, or the writer would not apply the line
    // settings to it.
    ASSERT_TRUE(isSerialPath(line)) << line.toStdString();

    PortOptions options;
    options.serial = SerialSettings::parse(QStringLiteral("2400,n,8,1"));
    {
        PortWriter port(line, options);
        EXPECT_TRUE(port.isSerial());
        port.writeRaw(esc::Init);
        port.writeLine(QStringLiteral("找零"));
        port.writeRaw(esc::LineFeed);
    }
    // The last 0A comes from the raw line feed and must arrive alone. A line with output
    // translation switched on would turn it into 0D 0A.
    const QByteArray expected = bytes({0x1B, 0x40, 0xD5, 0xD2, 0xC1, 0xE3, 0x0D, 0x0A, 0x0A});
    QByteArray got;
    pollfd pfd{master, POLLIN, 0};
    // The bytes may come in several pieces, so reading goes on until all have arrived. Two seconds
    // of silence or a failed read ends it early, and the comparison then shows what is absent.
    while (got.size() < expected.size() && poll(&pfd, 1, 2000) > 0) {
        char buf[64];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, int(n));
    }
    close(master);
    EXPECT_EQ(got.toHex(' '), expected.toHex(' '));
}

TEST(PortWriter, SerialSettingsParse)
{
    // The order is baud rate, parity, data bits, stop bits. With no text at all, the defaults
    // amount to 9600,n,8,1.
    const SerialSettings a = SerialSettings::parse(QStringLiteral("2400,e,7,2"));
    EXPECT_EQ(a.baudRate, 2400);
    EXPECT_EQ(a.parity, QSerialPort::EvenParity);
    EXPECT_EQ(a.dataBits, QSerialPort::Data7);
    EXPECT_EQ(a.stopBits, QSerialPort::TwoStop);

    const SerialSettings d = SerialSettings::parse(QString());
    EXPECT_EQ(d.baudRate, 9600);
    EXPECT_EQ(d.parity, QSerialPort::NoParity);
    EXPECT_EQ(d.dataBits, QSerialPort::Data8);
    EXPECT_EQ(d.stopBits, QSerialPort::OneStop);

    // One fault per entry: a rate that isn't a number, an unknown parity, 9 data bits, 3 stop
    // bits, and a fifth field. None may fall back to a default.
    for (const char *bad : {"fast", "9600,x", "9600,n,9", "9600,n,8,3", "9600,n,8,1,0"})
        EXPECT_THROW(SerialSettings::parse(QString::fromLatin1(bad)), zq::Error) << bad;
}

TEST(CustomerDisplay, AmountCommandsAsTheDisplayReadsThem)
{
    struct Case {
        esc::DisplayMode mode;
        const char *amount;
        QByteArray text;
    };
    const Case cases[] = {
        {esc::DisplayMode::Price, "0", "0.00"},
        {esc::DisplayMode::Price, "1234.5", "1234.50"},
        {esc::DisplayMode::Total, "2.675", "2.68"},     // half away from zero
        {esc::DisplayMode::Change, "-3", "-3.00"},
        {esc::DisplayMode::Change, "-0.004", "0.00"},
    };
    for (const Case &c : cases) {
        // Two escape items make up a command: the first carries the mode, the second the amount as
        // text with two decimals, closed by a lone CR.
        const QByteArray expected = bytes({0x1B, 0x73, char(c.mode), 0x1B, 0x51, 0x41}) + c.text + bytes({0x0D});
        EXPECT_EQ(CustomerDisplay::commandBytes(c.mode, zq::Currency::fromString(QLatin1String(c.amount))).toHex(' '),
                  expected.toHex(' '))
            << c.amount;
    }
}

TEST(CustomerDisplay, MissingDisplayNeverStopsTheSale)
{
    CustomerDisplay display;
    EXPECT_FALSE(display.init(QStringLiteral("/dev/ttyS97"), 2400));
    const zq::Currency amount = zq::Currency::fromString(QStringLiteral("12.5"));
    // After a failed init, showing an amount just answers false, whereas PortWriter raises an
    // error on a closed port.
    EXPECT_FALSE(display.showPrice(amount));

    const QString path = scratch(QStringLiteral("display.txt"));
    // A file left by an earlier run could otherwise add bytes to the comparison, or satisfy it
    // without anything being written.
    QFile::remove(path);
    ASSERT_TRUE(display.init(path, 2400));
    EXPECT_TRUE(display.showTotal(amount));
    display.reset();
    // The file holds the one command and nothing else, so neither init nor reset may send bytes of
    // its own.
    EXPECT_EQ(readAll(path), CustomerDisplay::commandBytes(esc::DisplayMode::Total, amount));
}
