/*
 * Implements the mode-switching text channel on raw system file descriptors. SetMode, Append and
 * the private open helpers set m_fd and m_mode together, while Write and WriteLn encode to
 * Windows-1252 into m_buffer and hand it to writeAll. In reading mode the same m_buffer holds the
 * last chunk read, with m_readPos as the cursor, and ReadLn, Eof, Eoln and SeekEoln refill it on
 * demand. A channel must be closed before it is opened in another mode. Each system failure
 * becomes a BelexaError through fail, with the saved error number turned into German text.
 */
#include "textfile/TxtFile.h"

#include "app/BelexaError.h"
#include "textfile/SystemErrorText.h"
#include "textfile/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

// Thrown when Assign, or opening in another mode, finds the channel still open.
const QString kOpenFileError = QStringLiteral("Cannot perform this operation on open text file");
// Bytes asked of the system per read; m_bufferSize governs only writing.
constexpr int kReadChunk = 4096;

// Thin layer over the system's file calls, so every failure keeps its error number.
// Others may read the file while it is open, but not write it.
int sysOpen(const QString &name, int flags)
{
#ifdef Q_OS_WIN
    // Binary mode means the CR LF that write appends reaches the file unchanged and nothing is
    // translated when reading; a failure's code is copied into errno, which the callers read.
    int fd = -1;
    const errno_t err = _wsopen_s(
        &fd, reinterpret_cast<const wchar_t *>(name.utf16()), flags | _O_BINARY, _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (err != 0)
        errno = err;
    return fd;
#else
    const QByteArray path = QFile::encodeName(name);
    int fd;
    do {
        // Retried while a signal interrupts the call; new files get mode 0666 before the process
        // umask, and child processes do not inherit the descriptor.
        fd = ::open(path.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
#endif
}

#ifdef Q_OS_WIN
qint64 sysWrite(int fd, const char *data, qint64 size)
{
    return _write(fd, data, unsigned(size));
}
qint64 sysRead(int fd, char *data, qint64 size)
{
    return _read(fd, data, unsigned(size));
}
int sysClose(int fd)
{
    return _close(fd);
}
int sysSync(int fd)
{
    return _commit(fd);
}
qint64 sysSeekEnd(int fd)
{
    return _lseeki64(fd, 0, SEEK_END);
}
#else
qint64 sysWrite(int fd, const char *data, qint64 size)
{
    return ::write(fd, data, size_t(size));
}
qint64 sysRead(int fd, char *data, qint64 size)
{
    return ::read(fd, data, size_t(size));
}
int sysClose(int fd)
{
    return ::close(fd);
}
int sysSync(int fd)
{
    return ::fsync(fd);
}
qint64 sysSeekEnd(int fd)
{
    return ::lseek(fd, 0, SEEK_END);
}
#endif

// Returns 0 or the error number of the failed write.
int writeAll(int fd, QByteArrayView bytes)
{
    // Partial writes are normal, so the loop sends whatever remains until all bytes are out. A
    // write cut short by a signal is repeated, and a write that reports zero bytes becomes EIO so
    // the loop cannot spin forever.
    while (!bytes.isEmpty()) {
        const qint64 n = sysWrite(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes = bytes.sliced(n);
    }
    return 0;
}

bool hasExtension(const QString &name)
{
    // lastIndexOf gives -1 when there is no separator, so the search then starts at 0. Only a dot
    // in the file part counts, so "dir.d/name" has no extension.
    const qsizetype sep = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.indexOf(u'.', sep + 1) >= 0;
}

// "dir/name.ext" -> "dir/name-<n>.ext"; the extension starts at the last dot of the file part.
QString numberedName(const QString &name, int n)
{
    const qsizetype sep = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    qsizetype dot = name.lastIndexOf(u'.');
    // A dot only in the folder part, or no dot at all, puts the number at the end. With n=3,
    // "dir.d/name" gives "dir.d/name-3" and "a.b.txt" gives "a.b-3.txt".
    if (dot <= sep)
        dot = name.size();
    return name.left(dot) + u'-' + QString::number(n) + name.mid(dot);
}

} // namespace

TTxtFile::TTxtFile(const QString &fileName)
{
    if (!fileName.isEmpty())
        Assign(fileName);
}

TTxtFile::~TTxtFile()
{
    // Close can throw on a failed final write, so the destructor logs the message instead of
    // letting the exception leave.
    if (m_mode == TFileMode::Closed)
        return;
    try {
        Close();
    } catch (const BelexaError &e) {
        qWarning().noquote() << e.message();
    }
}

void TTxtFile::Assign(const QString &fileName)
{
    if (m_mode != TFileMode::Closed)
        throw BelexaError(kOpenFileError);
    m_fileName = fileName;
    // With the default extension, "report" becomes "report.TXT", while "report.csv" and "report."
    // stay as given.
    if (!fileName.isEmpty() && !hasExtension(fileName) && !fileName.endsWith(u'.') && !m_defaultExt.isEmpty())
        m_fileName += u'.' + m_defaultExt;
    // A new name has to look for a free name again on its next ReWrite when existing files are
    // kept.
    m_nameSettled = false;
    m_buffer.clear();
    m_readPos = 0;
}

void TTxtFile::ReSet()
{
    SetMode(TFileMode::Reading);
}

void TTxtFile::ReWrite()
{
    SetMode(TFileMode::Writing);
}

void TTxtFile::Close()
{
    SetMode(TFileMode::Closed);
}

void TTxtFile::Append()
{
    Close();
    openForAppend();
}

void TTxtFile::SetMode(TFileMode mode)
{
    // Asking for the current mode does nothing, so ReSet on a file already open for reading keeps
    // the read position instead of starting over.
    if (mode == m_mode)
        return;
    if (mode == TFileMode::Closed) {
        closeFile();
        return;
    }
    // A switch straight from one open mode to another is refused; the caller must Close first.
    if (m_mode != TFileMode::Closed)
        throw BelexaError(kOpenFileError);
    open(mode);
}

QString TTxtFile::ShowMode() const
{
    switch (m_mode) {
    case TFileMode::Closed: return QStringLiteral("Geschlossen");
    case TFileMode::Reading: return QStringLiteral("Lesen");
    case TFileMode::Writing: return QStringLiteral("Schreiben");
    case TFileMode::ReadWrite: return QStringLiteral("Lesen und Schreiben");
    }
    return {};
}

void TTxtFile::SetActive(bool active)
{
    if (!active)
        Close();
    else if (QFileInfo::exists(m_fileName))
        ReSet();
    else
        ReWrite();
}

void TTxtFile::open(TFileMode mode)
{
    // Both modes share the buffer, so leftovers from an earlier mode are dropped first.
    m_buffer.clear();
    m_readPos = 0;
    if (mode == TFileMode::Reading) {
        m_fd = sysOpen(m_fileName, O_RDONLY);
        if (m_fd < 0)
            fail(QStringLiteral("Die Datei \"%1\" kann nicht zum Lesen geöffnet werden"), errno);
        m_mode = TFileMode::Reading;
    } else if (mode == TFileMode::Writing) {
        openForWriting();
    }
}

void TTxtFile::openForWriting()
{
    const QString what = QStringLiteral("Die Datei \"%1\" kann nicht zum Schreiben geöffnet werden");
    // The file is opened and emptied when existing files may be overwritten, or when this channel
    // has already chosen its name and only empties its own file.
    if (!m_keepExisting || m_nameSettled) {
        m_fd = sysOpen(m_fileName, O_WRONLY | O_CREAT | O_TRUNC);
        if (m_fd < 0)
            fail(what, errno);
    } else {
        // Exclusive creation finds the first free name without a gap between test and creation.
        const QString original = m_fileName;
        // Tries the name itself, then name-2, name-3 and so on. Only EEXIST moves on to the next
        // number; any other error, or reaching 10000 tries, throws.
        for (int n = 1; m_fd < 0; ++n) {
            const QString candidate = n == 1 ? original : numberedName(original, n);
            m_fd = sysOpen(candidate, O_WRONLY | O_CREAT | O_EXCL);
            if (m_fd >= 0)
                m_fileName = candidate;
            else if (errno != EEXIST || n >= 10000)
                fail(what, errno);
        }
    }
    // From here on ReWrite reuses the chosen name until Assign gives a new one.
    m_nameSettled = true;
    m_mode = TFileMode::Writing;
}

void TTxtFile::openForAppend()
{
    m_buffer.clear();
    m_readPos = 0;
    // There is no O_CREAT, so appending to a missing file fails with its error instead of creating
    // the file.
    m_fd = sysOpen(m_fileName, O_RDWR);
    if (m_fd < 0)
        fail(QStringLiteral("Die Datei \"%1\" kann nicht zum Anhängen geöffnet werden"), errno);
    m_mode = TFileMode::ReadWrite;
    // A failed seek closes the descriptor and resets the mode before throwing, so the channel ends
    // up closed and not half open.
    if (sysSeekEnd(m_fd) < 0) {
        const int err = errno;
        sysClose(m_fd);
        m_fd = -1;
        m_mode = TFileMode::Closed;
        fail(QStringLiteral("Die Datei \"%1\" kann nicht zum Anhängen geöffnet werden"), err);
    }
    m_mode = TFileMode::Writing;
}

void TTxtFile::closeFile()
{
    int err = 0;
    QString what;
    // The buffer is written only in writing mode; in reading mode it holds bytes already read,
    // which are simply dropped.
    if (m_mode == TFileMode::Writing && !m_buffer.isEmpty()) {
        err = writeAll(m_fd, m_buffer);
        what = QStringLiteral("In die Datei \"%1\" kann nicht geschrieben werden");
    }
    m_buffer.clear();
    // The descriptor is closed even after a failed write, and the channel is marked closed before
    // anything is thrown, so the destructor does not try again. The first error wins: a failed
    // write is reported rather than a later close failure.
    if (sysClose(m_fd) != 0 && err == 0) {
        err = errno;
        what = QStringLiteral("Die Datei \"%1\" kann nicht geschlossen werden");
    }
    m_fd = -1;
    m_mode = TFileMode::Closed;
    if (err != 0)
        fail(what, err);
}

void TTxtFile::WriteLn(const QString &text)
{
    write(text, true);
}

void TTxtFile::Write(const QString &text)
{
    write(text, false);
}

void TTxtFile::write(QStringView text, bool lineEnd)
{
    requireMode(TFileMode::Writing);
    const QByteArrayView crlf("\r\n");
    const qsizetype ending = lineEnd ? crlf.size() : 0;
    // At most one byte per character: a text that surely fits the buffer is encoded straight into it.
    if (m_buffer.size() + text.size() + ending < m_bufferSize) {
        appendWin1252(m_buffer, text);
        m_buffer.append(crlf.first(ending));
        return;
    }
    // One encoding buffer for every longer text: no allocation per line.
    m_encoded.resize(0);
    appendWin1252(m_encoded, text);
    m_encoded.append(crlf.first(ending));
    put(m_encoded);
}

void TTxtFile::put(QByteArrayView bytes)
{
    // Same strict bound: between calls the buffer always holds fewer than m_bufferSize bytes.
    if (m_buffer.size() + bytes.size() < m_bufferSize) {
        m_buffer.append(bytes);
        return;
    }
    // The file still receives whole buffers: the buffer is filled and written, whole blocks of
    // a long text go out in one write, the rest waits in the buffer.
    const qsizetype fill = m_bufferSize - m_buffer.size();
    m_buffer.append(bytes.first(fill));
    bytes = bytes.sliced(fill);
    writeBuffer();
    const qsizetype blocks = bytes.size() / m_bufferSize * m_bufferSize;
    if (blocks > 0) {
        writeBytes(bytes.first(blocks));
        bytes = bytes.sliced(blocks);
    }
    m_buffer.append(bytes);
}

void TTxtFile::writeBuffer()
{
    if (m_mode != TFileMode::Writing || m_buffer.isEmpty())
        return;
    const int err = writeAll(m_fd, m_buffer);
    // Emptied even when the write failed, so those bytes are dropped rather than retried.
    m_buffer.resize(0); // keeps its capacity
    if (err != 0)
        fail(QStringLiteral("In die Datei \"%1\" kann nicht geschrieben werden"), err);
}

void TTxtFile::writeBytes(QByteArrayView bytes)
{
    const int err = writeAll(m_fd, bytes);
    if (err != 0)
        fail(QStringLiteral("In die Datei \"%1\" kann nicht geschrieben werden"), err);
}

void TTxtFile::Flush()
{
    writeBuffer();
}

void TTxtFile::Sync()
{
    // Outside writing mode there is nothing to force out, and no error is raised.
    if (m_mode != TFileMode::Writing)
        return;
    writeBuffer();
    if (sysSync(m_fd) != 0)
        fail(QStringLiteral("Die Datei \"%1\" kann nicht auf den Datenträger geschrieben werden"), errno);
}

void TTxtFile::SetTextBuf(int size)
{
    // Pending bytes go out first, so the buffer starts empty under the new size; a size below 1
    // becomes 1.
    writeBuffer();
    m_bufferSize = std::max(1, size);
}

bool TTxtFile::fillReadBuffer()
{
    // Room for one chunk is made, then cut to the bytes actually read; a read of 0 bytes means end
    // of file.
    m_buffer.resize(kReadChunk);
    qint64 n;
    do {
        n = sysRead(m_fd, m_buffer.data(), kReadChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int err = errno;
        m_buffer.clear();
        m_readPos = 0;
        fail(QStringLiteral("Aus der Datei \"%1\" kann nicht gelesen werden"), err);
    }
    m_buffer.resize(n);
    m_readPos = 0;
    return n > 0;
}

bool TTxtFile::atEof()
{
    // Refills only when the cursor has passed the buffered bytes; true only when a read returns
    // nothing.
    return m_readPos >= m_buffer.size() && !fillReadBuffer();
}

QString TTxtFile::ReadLn()
{
    requireMode(TFileMode::Reading);
    QByteArray line;
    // A line may span several chunks, so bytes before a missing LF are kept and the next chunk is
    // read. At end of file the gathered bytes come back without a line end, so "ab\r\ncd" gives
    // "ab", then "cd".
    while (!atEof()) {
        const qsizetype lf = m_buffer.indexOf('\n', m_readPos);
        if (lf < 0) {
            line += QByteArrayView(m_buffer).sliced(m_readPos);
            m_readPos = m_buffer.size();
            continue;
        }
        line += QByteArrayView(m_buffer).sliced(m_readPos, lf - m_readPos);
        m_readPos = lf + 1;
        break;
    }
    // Only a CR right before the LF, or at the very end of the file, is removed.
    if (line.endsWith('\r'))
        line.chop(1);
    return fromWin1252(line);
}

bool TTxtFile::Eof()
{
    requireMode(TFileMode::Reading);
    return atEof();
}

bool TTxtFile::Eoln()
{
    requireMode(TFileMode::Reading);
    // Looks at the next byte without using it up; end of file also counts as a line end.
    if (atEof())
        return true;
    const char c = m_buffer.at(m_readPos);
    return c == '\r' || c == '\n';
}

bool TTxtFile::SeekEoln()
{
    requireMode(TFileMode::Reading);
    // Blanks are skipped across chunk boundaries, and the line end itself is left in place.
    while (!atEof() && (m_buffer.at(m_readPos) == ' ' || m_buffer.at(m_readPos) == '\t'))
        ++m_readPos;
    return Eoln();
}

void TTxtFile::requireMode(TFileMode mode) const
{
    if (m_mode == mode)
        return;
    const QString name = QDir::toNativeSeparators(m_fileName);
    // Any required mode other than Writing reports the file as not open for reading.
    if (mode == TFileMode::Writing)
        throw BelexaError(QStringLiteral("Die Datei \"%1\" ist nicht zum Schreiben geöffnet").arg(name));
    throw BelexaError(QStringLiteral("Die Datei \"%1\" ist nicht zum Lesen geöffnet").arg(name));
}

void TTxtFile::fail(const QString &what, int errorNumber) const
{
    // The message is the given text with the file name in native separators, then a colon and the
    // German reason for the error number.
    throw BelexaError(
        what.arg(QDir::toNativeSeparators(m_fileName)) + QStringLiteral(": ") + systemErrorText(errorNumber));
}
