#pragma once
// A named text file with an explicit mode (closed, reading, writing). Every file the program
// writes goes through one: Windows-1252, CR LF, no byte-order mark, a 128-byte buffer.
#include <QString>

enum class TFileMode { Closed, Reading, Writing, ReadWrite };

class TTxtFile {
public:
    explicit TTxtFile(const QString &fileName = QString());
    virtual ~TTxtFile();
    TTxtFile(const TTxtFile &) = delete;
    TTxtFile &operator=(const TTxtFile &) = delete;

    void Assign(const QString &fileName);
    virtual void ReSet();
    virtual void ReWrite();
    virtual void Close();
    void Append();
    void SetMode(TFileMode mode);
    TFileMode GetMode() const { return m_mode; }
    TFileMode Mode() const { return m_mode; }
    QString ShowMode() const;
    QString GetFileName() const { return m_fileName; }
    bool Active() const { return m_mode != TFileMode::Closed; }
    void SetActive(bool active);
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &ext) { m_defaultExt = ext; }

    void WriteLn(const QString &text);
    void Write(const QString &text);
    QString ReadLn();
    bool Eof();
    void Flush();
    // Writes the buffer and forces the file's bytes to disk.
    void Sync();
    void SetTextBuf(int size);

    // The first opening for writing of a file that already exists moves to a free name
    // ("name-2.ext", "name-3.ext", ...) instead of emptying it.
    void SetKeepExisting(bool keep) { m_keepExisting = keep; }

private:
    struct Impl;
    Impl *m_impl = nullptr;
    QString m_fileName;
    QString m_defaultExt = QStringLiteral("TXT");
    TFileMode m_mode = TFileMode::Closed;
    bool m_keepExisting = false;
};
