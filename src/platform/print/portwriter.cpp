/*
 * Turns a port name as stored in a layout or setting into a device or file path, opens it and
 * writes bytes to it. Resolving the name comes first and decides the route: paths that look like
 * serial lines go through QSerialPort with line settings, and everything else is written as a
 * file. One device pointer serves both routes, with a flag recording which kind it holds, and all
 * output passes through a single raw write that reports failure by throwing. The customer display
 * sits on top of this and turns those exceptions into false returns, so a failing display doesn't
 * interrupt its caller.
 */
#include "print/portwriter.h"

#include "core/currency.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zq::print {

namespace {

// An environment variable set to an empty value counts as unset and falls back to the user's data
// location.
QString dataDir()
{
    const QString env = qEnvironmentVariable("ZQ_DATA_DIR");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ZqIkpRy");
}

[[noreturn]] void portError(qint64 number, const QString &port, const QString &reason)
{
    throw Error(number, QStringLiteral("无法打开端口“%1”：%2").arg(port, reason));
}

}  // namespace

// Parses "baud,parity,data bits,stop bits". Missing or blank parts keep the struct's defaults, so
// "9600,,7" changes only speed and data bits, and an empty text changes nothing. A fifth part or
// an unrecognised value throws.
SerialSettings SerialSettings::parse(const QString &text)
{
    SerialSettings s;
    const QStringList parts = text.split(QLatin1Char(','));
    // Only builds the error; each call site throws it.
    auto bad = [&text]() {
        return Error(err::DataLayer, QStringLiteral("串口参数“%1”不正确").arg(text));
    };
    if (parts.size() > 4) throw bad();
    if (parts.size() > 0 && !parts[0].trimmed().isEmpty()) {
        bool ok = false;
        s.baudRate = parts[0].trimmed().toInt(&ok);
        if (!ok || s.baudRate <= 0) throw bad();
    }
    if (parts.size() > 1 && !parts[1].trimmed().isEmpty()) {
        const QString p = parts[1].trimmed().toLower();
        if (p == QLatin1String("n")) s.parity = QSerialPort::NoParity;
        else if (p == QLatin1String("e")) s.parity = QSerialPort::EvenParity;
        else if (p == QLatin1String("o")) s.parity = QSerialPort::OddParity;
        else if (p == QLatin1String("m")) s.parity = QSerialPort::MarkParity;
        else if (p == QLatin1String("s")) s.parity = QSerialPort::SpaceParity;
        else throw bad();
    }
    if (parts.size() > 2 && !parts[2].trimmed().isEmpty()) {
        // Text that is not a number converts to 0, so the range check rejects it too.
        const int bits = parts[2].trimmed().toInt();
        if (bits < 5 || bits > 8) throw bad();
        s.dataBits = static_cast<QSerialPort::DataBits>(bits);
    }
    if (parts.size() > 3 && !parts[3].trimmed().isEmpty()) {
        const QString stop = parts[3].trimmed();
        if (stop == QLatin1String("1")) s.stopBits = QSerialPort::OneStop;
        else if (stop == QLatin1String("1.5")) s.stopBits = QSerialPort::OneAndHalfStop;
        else if (stop == QLatin1String("2")) s.stopBits = QSerialPort::TwoStop;
        else throw bad();
    }
    return s;
}

// Tries the numbered port names first, then drive paths, and otherwise returns the trimmed name
// unchanged. An empty name stays empty, which open() rejects.
QString resolvePort(const QString &portName)
{
    const QString name = portName.trimmed();
    static const QRegularExpression oldPort(QStringLiteral("^(LPT|COM)([1-9][0-9]?):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = oldPort.match(name);
    if (m.hasMatch()) {
        const QString kind = m.captured(1).toUpper();
        const int n = m.captured(2).toInt();
        // The key is normalised, so "com3:" looks up "COM3". Port names count from 1 and device
        // nodes from 0: without a setting, COM3 becomes /dev/ttyS2 and LPT1 becomes /dev/usb/lp0.
        const QString key = kind + QString::number(n);
        const QString dflt = kind == QLatin1String("LPT")
                                 ? QStringLiteral("/dev/usb/lp%1").arg(n - 1)
                                 : QStringLiteral("/dev/ttyS%1").arg(n - 1);
        return settings::GetSetting(QString::fromLatin1(PortSettingsApp),
                                    QString::fromLatin1(PortSettingsSection), key, dflt);
    }
    // A file on a drive ("c:\1.txt"), kept for layouts saved on other
    // systems: the same file name in our data folder.
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drivePath.match(name).hasMatch()) {
        // Drops the three characters of drive, colon and slash but keeps subfolders:
        // "c:\out\1.txt" becomes "out/1.txt" under the data folder, and open() requires that
        // folder to exist.
        QString file = name.mid(3);
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir(dataDir()).filePath(file);
    }
    return name;
}

// Decides which route open() takes. A printer node such as /dev/usb/lp0 does not match and is
// written as a file.
bool isSerialPath(const QString &path)
{
    // Real lines, adapters, and pseudo-terminals (virtual ports made with socat).
    static const QRegularExpression serial(QStringLiteral("^/dev/(tty(S|USB|ACM|AMA)[0-9]+|serial/.+|pts/[0-9]+)$"));
    return serial.match(path).hasMatch();
}

PortWriter::PortWriter() = default;

PortWriter::PortWriter(const QString &port, const PortOptions &options)
{
    open(port, options);
}

PortWriter::~PortWriter()
{
    close();
}

// Closes any earlier port first, so a failed open leaves the writer closed rather than on the old
// port. The new device is kept in a local until it is fully set up, and a throw on the way
// releases it.
void PortWriter::open(const QString &port, const PortOptions &options)
{
    close();
    const QString path = resolvePort(port);
    if (path.isEmpty()) portError(PortNotFoundError, port, QStringLiteral("未指定端口"));
    m_port = port;
    m_timeoutMs = options.writeTimeoutMs;

    if (isSerialPath(path)) {
        if (!QFileInfo::exists(path)) portError(PortNotFoundError, port, path + QStringLiteral(" 不存在"));
        auto serial = std::make_unique<QSerialPort>();
        serial->setPortName(path);
        if (!serial->open(QIODevice::WriteOnly))
            portError(serial->error() == QSerialPort::DeviceNotFoundError ? PortNotFoundError : PortAccessError,
                      port, path + QStringLiteral("：") + serial->errorString());
        const SerialSettings &s = options.serial;
        // Set after opening, so that each call reports whether the line itself accepted the value.
        if (!serial->setBaudRate(s.baudRate) || !serial->setParity(s.parity) ||
            !serial->setDataBits(s.dataBits) || !serial->setStopBits(s.stopBits))
            portError(PortAccessError, port, path + QStringLiteral("：") + serial->errorString());
        m_device = std::move(serial);
        m_serial = true;
    } else {
        const QFileInfo info(path);
        // A device node is written as it is; only a plain file is truncated or appended to.
        const bool device = path.startsWith(QLatin1String("/dev/"));
        // A device node must already exist, because opening a missing path for writing would
        // create an ordinary file there. For a plain file only its folder has to exist.
        if (device ? !info.exists() : !info.absoluteDir().exists())
            portError(PortNotFoundError, port, path + QStringLiteral(" 不存在"));
        auto file = std::make_unique<QFile>(path);
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
        if (device || options.fileMode == FileMode::Append) mode |= QIODevice::Append;
        else mode |= QIODevice::Truncate;
        if (!file->open(mode))
            portError(PortAccessError, port, path + QStringLiteral("：") + file->errorString());
        m_device = std::move(file);
        m_serial = false;
    }
    m_path = path;
}

void PortWriter::close()
{
    if (!m_device) return;
    // Closing a serial port discards bytes still queued, so they get one timeout's wait to go out.
    // The m_serial flag is what makes this cast valid.
    if (m_serial) static_cast<QSerialPort *>(m_device.get())->waitForBytesWritten(m_timeoutMs);
    m_device->close();
    m_device.reset();
    m_serial = false;
}

bool PortWriter::isOpen() const
{
    return m_device && m_device->isOpen();
}

// Returns once the device has taken all bytes and, on a serial line, once Qt's queue has drained.
// An exception can come after part of the data has gone out, so repeating the call may send that
// part twice.
void PortWriter::writeRaw(const QByteArray &bytes)
{
    if (!isOpen()) throw Error(PortWriteError, QStringLiteral("端口未打开"));
    if (bytes.isEmpty()) return;
    qint64 done = 0;
    while (done < bytes.size()) {
        // The device may take fewer bytes than offered: if it accepts 60 of 100, the next pass
        // continues at offset 60.
        const qint64 n = m_device->write(bytes.constData() + done, bytes.size() - done);
        if (n < 0)
            throw Error(PortWriteError,
                        QStringLiteral("写端口“%1”失败：%2").arg(m_port, m_device->errorString()));
        done += n;
    }
    if (m_serial) {
        auto *serial = static_cast<QSerialPort *>(m_device.get());
        while (serial->bytesToWrite() > 0) {
            // The timeout applies to each wait, not to the whole transfer, so a long text on a
            // slow line may take longer as long as bytes keep moving.
            if (!serial->waitForBytesWritten(m_timeoutMs))
                throw Error(PortWriteError,
                            QStringLiteral("写端口“%1”超时：%2").arg(m_port, serial->errorString()));
        }
    }
}

void PortWriter::write(const QString &text)
{
    writeRaw(text::toGbk(text));
}

void PortWriter::writeLine(const QString &text)
{
    writeRaw(text::toGbk(text) + esc::CrLf);
}

void PortWriter::writeRawLine(const QByteArray &bytes)
{
    writeRaw(bytes + esc::CrLf);
}

// The local writer closes the port on return, and errors from opening or writing reach the caller.
void openCashDrawer(const QString &port, const PortOptions &options)
{
    PortWriter w(port, options);
    w.writeRaw(esc::OpenDrawer);
}

// ---------------------------------------------------------------- display

CustomerDisplay::CustomerDisplay() = default;
CustomerDisplay::~CustomerDisplay() = default;

bool CustomerDisplay::init(int portNumber, qint32 baudRate)
{
    return init(QStringLiteral("COM%1").arg(portNumber), baudRate);
}

// Drops the previous port before trying the new one, and stores the writer only once it has
// opened. After a false return the display is therefore closed and later sends return false.
bool CustomerDisplay::init(const QString &port, qint32 baudRate)
{
    reset();
    PortOptions options;
    options.serial.baudRate = baudRate;
    options.fileMode = FileMode::Append;
    options.writeTimeoutMs = 1000;
    auto writer = std::make_unique<PortWriter>();
    try {
        writer->open(port, options);
    } catch (const Error &e) {
        qWarning("customer display not available: %s", e.what());
        return false;
    }
    m_port = std::move(writer);
    return true;
}

void CustomerDisplay::reset()
{
    m_port.reset();
}

bool CustomerDisplay::isOpen() const
{
    return m_port && m_port->isOpen();
}

QByteArray CustomerDisplay::amountText(const Currency &amount)
{
    return amount.roundHalfAwayFromZero(2).toString(2).toLatin1();
}

// Joins the same two commands, in the same order, that send() writes separately; keep the two in
// step.
QByteArray CustomerDisplay::commandBytes(esc::DisplayMode mode, const Currency &amount)
{
    return esc::displayMode(mode) + esc::displayAmount(amountText(amount));
}

// A write error is logged and returned as false but leaves the port in place, so the next call
// tries again. If the second write fails, the lamp command may already have gone out.
bool CustomerDisplay::send(esc::DisplayMode mode, const Currency &amount)
{
    if (!isOpen()) return false;
    try {
        // Two commands, as the display expects them: the lamp, then the amount.
        m_port->writeRaw(esc::displayMode(mode));
        m_port->writeRaw(esc::displayAmount(amountText(amount)));
    } catch (const Error &e) {
        qWarning("customer display write failed: %s", e.what());
        return false;
    }
    return true;
}

bool CustomerDisplay::showPrice(const Currency &amount) { return send(esc::DisplayMode::Price, amount); }
bool CustomerDisplay::showTotal(const Currency &amount) { return send(esc::DisplayMode::Total, amount); }
bool CustomerDisplay::showChange(const Currency &amount) { return send(esc::DisplayMode::Change, amount); }

}  // namespace zq::print
