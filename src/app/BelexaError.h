#pragma once
// A failure that ends the running command and reaches the user as a German message.
#include <QString>
#include <stdexcept>

class BelexaError : public std::runtime_error {
public:
    explicit BelexaError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A cell text that cannot be read as the required value kind.
class ConversionError : public BelexaError {
public:
    using BelexaError::BelexaError;
};
