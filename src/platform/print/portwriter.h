#pragma once
// Output to a receipt printer or customer display through a port: a printer
// device (/dev/usb/lp0), a serial line (/dev/ttyS0, /dev/ttyUSB0), an
// old-style port name ("LPT1", "COM1") mapped to one of those by a setting,
// or a plain file (to try a receipt layout without a printer).
// Text goes out in GBK, the code page of the store's printers.

#include "core/currency.h"
#include "print/escpos.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <memory>

class QIODevice;

namespace zq::print {

// Error numbers of port failures, as receipt code tests them.
constexpr qint64 PortNotFoundError = 53;   // the device or file's folder does not exist
constexpr qint64 PortAccessError = 75;     // it exists but cannot be opened for writing
constexpr qint64 PortWriteError = 57;      // a write did not go through

// Where the old port names point. Each can be moved by a per-user setting of
// application "ZqIkpRy", section "Ports", key = the port name ("LPT1").
inline constexpr const char *PortSettingsApp = "ZqIkpRy";
inline constexpr const char *PortSettingsSection = "Ports";

struct SerialSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // "9600,n,8,1" (baud, parity n/e/o/m/s, data bits, stop bits 1/1.5/2);
    // missing parts keep their defaults; throws zq::Error on a bad part.
    static SerialSettings parse(const QString &text);
};

enum class FileMode { Truncate, Append };

struct PortOptions {
    SerialSettings serial;                  // used only when the port is a serial line
    FileMode fileMode = FileMode::Truncate; // used only for plain files
    int writeTimeoutMs = 5000;              // serial lines: how long a write may wait
};

// The device or file an old-style port name stands for:
// "LPTn" -> setting, default /dev/usb/lp(n-1); "COMn" -> setting, default
// /dev/ttyS(n-1); a drive path such as "c:\1.txt" -> that file name in the
// program's data folder; anything else is taken as a path.
QString resolvePort(const QString &portName);
// True for paths that are serial lines (opened with line settings).
bool isSerialPath(const QString &path);

class PortWriter {
public:
    PortWriter();
    // Opens at once; throws like open().
    explicit PortWriter(const QString &port, const PortOptions &options = {});
    ~PortWriter();
    PortWriter(const PortWriter &) = delete;
    PortWriter &operator=(const PortWriter &) = delete;

    // Opens a port name or path for output. Throws zq::Error
    // (PortNotFoundError / PortAccessError) with the port and the reason.
    void open(const QString &port, const PortOptions &options = {});
    void close();
    bool isOpen() const;
    // The device or file actually written.
    const QString &path() const { return m_path; }
    bool isSerial() const { return m_serial; }

    void write(const QString &text);              // encoded in GBK
    void writeLine(const QString &text);          // GBK text, then CR LF
    void writeRaw(const QByteArray &bytes);       // escape sequences, as given
    void writeRawLine(const QByteArray &bytes);   // bytes, then CR LF

private:
    std::unique_ptr<QIODevice> m_device;
    QString m_port;
    QString m_path;
    bool m_serial = false;
    int m_timeoutMs = 5000;
};

// Kicks the cash drawer wired to the receipt printer on `port`.
void openCashDrawer(const QString &port, const PortOptions &options = {});

// The customer pole display on a serial port. A missing or silent display
// never stops a sale: every member reports failure by its result only.
class CustomerDisplay {
public:
    CustomerDisplay();
    ~CustomerDisplay();
    // Opens COM<portNumber> (or any port name) at `baudRate`.
    bool init(int portNumber, qint32 baudRate);
    bool init(const QString &port, qint32 baudRate);
    void reset();               // releases the port
    bool isOpen() const;

    // Amounts go out as "0.00" text: two decimals, no separators, leading minus.
    bool showPrice(const Currency &amount);
    bool showTotal(const Currency &amount);
    bool showChange(const Currency &amount);
    // The bytes the show* members send: the lamp command, then the amount.
    static QByteArray commandBytes(esc::DisplayMode mode, const Currency &amount);
    static QByteArray amountText(const Currency &amount);

private:
    bool send(esc::DisplayMode mode, const Currency &amount);
    std::unique_ptr<PortWriter> m_port;
};

}  // namespace zq::print
