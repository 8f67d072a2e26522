#pragma once
// A named text file with an explicit mode (closed, reading, writing). Every file the program
// writes goes through one: Windows-1252, CR LF, no byte-order mark, a 128-byte buffer.
// Failures throw BelexaError with a German message naming the file and the system's reason.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

enum class TFileMode { Closed, Reading, Writing, ReadWrite };

class TTxtFile {
public:
    explicit TTxtFile(const QString &fileName = QString());
    // Closes an open file; the last buffered bytes are written.
    virtual ~TTxtFile();
    TTxtFile(const TTxtFile &) = delete;
    TTxtFile &operator=(const TTxtFile &) = delete;

    // Binds the channel to a name; a name without extension gets "." + DefaultExt.
    void Assign(const QString &fileName);
    virtual void ReSet();
    virtual void ReWrite();
    virtual void Close();
    // Opens the existing file for writing at its end (closing the channel first if open).
    void Append();
    void SetMode(TFileMode mode);
    TFileMode GetMode() const { return m_mode; }
    TFileMode Mode() const { return m_mode; }
    QString ShowMode() const;
    QString GetFileName() const { return m_fileName; }
    bool Active() const { return m_mode != TFileMode::Closed; }
    // true: ReSet when the file exists, else ReWrite; false: Close.
    void SetActive(bool active);
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &ext) { m_defaultExt = ext; }

    void WriteLn(const QString &text);
    void Write(const QString &text);
    QString ReadLn();
    bool Eof();
    bool Eoln();
    // Eoln after skipping blanks and tabs.
    bool SeekEoln();
    // Writes the buffered bytes to the file; a failed write throws here rather than going unnoticed.
    void Flush();
    // Writes the buffer and forces the file's bytes to disk.
    void Sync();
    // Buffer size in bytes (128 unless changed); buffered bytes are written first.
    void SetTextBuf(int size);

    // The first opening for writing of a file that already exists moves to a free name
    // ("name-2.ext", "name-3.ext", ...) instead of emptying it.
    void SetKeepExisting(bool keep) { m_keepExisting = keep; }

private:
    void open(TFileMode mode);
    void openForWriting();
    void openForAppend();
    void closeFile();
    void write(QStringView text, bool lineEnd);
    void put(QByteArrayView bytes);
    void writeBuffer();
    void writeBytes(QByteArrayView bytes);
    bool fillReadBuffer();
    bool atEof();
    void requireMode(TFileMode mode) const;
    [[noreturn]] void fail(const QString &what, int errorNumber) const;

    QString m_fileName;
    QString m_defaultExt = QStringLiteral("TXT");
    TFileMode m_mode = TFileMode::Closed;
    bool m_keepExisting = false;
    // Set by the first opening for writing: later ones may empty the file this channel made.
    bool m_nameSettled = false;
    int m_fd = -1;
    int m_bufferSize = 128;
    QByteArray m_buffer;
    QByteArray m_encoded; // the text being written, in Windows-1252
    qsizetype m_readPos = 0;
};
