// Placeholder bodies: the commands are filled in as the engine, records and export land.
#include "app/Session.h"

#include "app/UserFeedback.h"
#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"

Session::Session(IniStore &store, TIniRecord &settings, UserFeedback &feedback, const QDateTime &startTime,
                 QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_feedback(feedback)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    (void)startTime;
    m_protocol = std::make_unique<TTxtFile>();
    m_address = std::make_unique<TTxtFile>();
    m_posting = std::make_unique<TTxtFile>();
}

Session::~Session() = default;

QString Session::fileNameStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral(" yyyy-MM-dd-HH-mm-ss"));
}

void Session::setPeriod(const QDate &begin, const QDate &end)
{
    m_periodBegin = begin;
    m_periodEnd = end;
    emit periodChanged(begin, end);
}

bool Session::btnOpenDBClick() { return false; }
void Session::LoadReaJahr(int, char) {}
void Session::ActionBtnFilterExecute() {}
void Session::ActionJanuarExecute(int) {}
void Session::ActionMonatAktExecute() {}
void Session::ActionMonatPrevExecute() {}
void Session::ActionMonatNextExecute() {}
void Session::ActionJahrAktExecute() {}
void Session::ActionJahrPrevExecute() {}
void Session::ActionJahrNextExecute() {}
void Session::DateTimePickerChange(const QDate &, const QDate &) {}
void Session::btnEingangClick() {}
void Session::btnAusgangClick() {}
void Session::UpdateDatevKz() {}
void Session::UpdateDatevKzAll() {}
void Session::ActionKZReleaseExecute() {}
void Session::ActionKZReleaseAllExecute() {}
ExportResult Session::btnDatevClick() { return {}; }
void Session::btnCloseClick() {}
