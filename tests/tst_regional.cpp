// The regional conversions write and read numbers and dates without going through QLocale for
// every cell; their results must stay those of the locale, also after the locale changes.
#include "TestMain.h"

#include <QtTest>
#include <optional>

#include "settings/Regional.h"

namespace {
// Switches the default locale for one test and back to German at its end.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    // Restores German rather than the locale found before, because followsALocaleChange expects
    // German results outside its block, so every test must leave German behind.
    ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
};

// Returns the locale's short date format with a two-digit year widened to four digits. For
// example, en_US "M/d/yy" becomes "M/d/yyyy", which gives "3/5/2024" for 5 March 2024. A format
// that already holds "yyyy" stays as it is.
QString localeFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Adds five locales for the data-driven tests. The date test skips its round trip for any locale
// whose zero digit is not "0".
void addLocales()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("de_CH") << QLocale(QLocale::German, QLocale::Switzerland);
    QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt);
}
} // namespace

class TestRegional : public QObject {
    Q_OBJECT
private slots:
    void datesAsTheLocaleWritesThem_data() { addLocales(); }
    void datesAsTheLocaleWritesThem()
    {
        QFETCH(QLocale, locale);
        const DefaultLocale pinned(locale);
        // Year 999 checks a year with fewer than four digits. The round trip back through
        // textToDate runs only for ASCII digits and four-digit years.
        for (const QDate &date : {QDate(2024, 3, 5), QDate(1999, 12, 31), QDate(2025, 10, 1), QDate(999, 1, 2)}) {
            const QString text = Regional::dateToText(date);
            QCOMPARE(text, QLocale().toString(date, localeFormat()));
            if (QLocale().zeroDigit() == QLatin1String("0") && date.year() >= 1000)
                QCOMPARE(Regional::textToDate(text), date);
        }
        QCOMPARE(Regional::dateToText(QDate()), QString());
    }

    // The loader's UTF-8 forms are the texts' bytes, in every locale and on the slow paths.
    void utf8FormsMatchTheTexts_data() { addLocales(); }
    // The prefix "x" checks that the append functions add to the buffer instead of replacing it.
    // The inputs include an invalid date, infinity, and -0.001, a value that rounds to zero.
    void utf8FormsMatchTheTexts()
    {
        QFETCH(QLocale, locale);
        const DefaultLocale pinned(locale);
        for (const QDate &date : {QDate(2024, 3, 5), QDate(999, 1, 2), QDate()}) {
            QByteArray utf8("x");
            Regional::appendDateText(utf8, date);
            QCOMPARE(utf8, "x" + Regional::dateToText(date).toUtf8());
        }
        for (const double value : {1234.5, 0.125, -0.001, -19.999, 1e12, 0.0, qInf()}) {
            QByteArray utf8("x");
            Regional::appendFixed2(utf8, value);
            QCOMPARE(utf8, "x" + Regional::fixed2(value).toUtf8());
        }
    }

    void numbersAsTheLocaleReadsThem_data() { addLocales(); }
    // The reference is the locale itself with group separators refused, fed the trimmed text. So
    // textToNumber must accept blanks around a number and refuse grouped forms. ok starts as the
    // opposite of the expected answer, so a function that never sets it fails, and a failed parse
    // must return 0.0.
    void numbersAsTheLocaleReadsThem()
    {
        QFETCH(QLocale, locale);
        const DefaultLocale pinned(locale);
        QLocale reference;
        reference.setNumberOptions(QLocale::RejectGroupSeparator);
        const QString sep = QLocale().decimalPoint();
        // Mixes texts built with the locale's own separator with fixed ones using the other
        // separator, grouping, a sign, an exponent, a lone separator at either end, an empty text
        // and 30 digits, more than any integer type holds.
        const QStringList texts = {QStringLiteral("0"), QStringLiteral("-0") + sep + QStringLiteral("00"),
            QStringLiteral("1234") + sep + QStringLiteral("5"), QStringLiteral(" 19") + sep + QStringLiteral("99 "),
            QStringLiteral("-1200") + sep + QStringLiteral("10"), QStringLiteral("0.1"), QStringLiteral("0,1"),
            QStringLiteral("1.000,00"), QStringLiteral("1,000.00"), QStringLiteral("+5"), QStringLiteral("1E3"),
            QStringLiteral("1") + sep, sep + QStringLiteral("5"), QStringLiteral("12a"), QString(),
            QStringLiteral("123456789012345678901234567890") + sep + QStringLiteral("1")};
        for (const QString &text : texts) {
            bool expectedOk = false;
            const double expected = reference.toDouble(text.trimmed(), &expectedOk);
            bool ok = !expectedOk;
            const double value = Regional::textToNumber(text, &ok);
            QVERIFY2(ok == expectedOk, qPrintable(text));
            QCOMPARE(value, expectedOk ? expected : 0.0);
        }
    }

    // Ties on exactly representable values round away from zero, as with 0.125 and -2.375. 1.005
    // is stored just below its decimal value and rounds down. -0.001 gives "0,00" without a minus.
    void fixedTwoDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 1234.5 << QStringLiteral("1234,50");
        QTest::newRow("exact tie") << 0.125 << QStringLiteral("0,13");
        QTest::newRow("negative tie") << -2.375 << QStringLiteral("-2,38");
        QTest::newRow("binary below half") << 1.005 << QStringLiteral("1,00");
        QTest::newRow("negative") << -19.999 << QStringLiteral("-20,00");
        QTest::newRow("negative zero") << -0.001 << QStringLiteral("0,00");
        QTest::newRow("large") << 999999999999.99 << QStringLiteral("999999999999,99");
    }
    void fixedTwoDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Regional::fixed2(value), text);
        // Checks against QString::number with a comma and with the sign of a rounded zero dropped,
        // so both ways must agree for every row.
        QCOMPARE(Regional::fixed2(value),
            QString::number(value, 'f', 2).replace(u'.', u',').replace(QLatin1String("-0,00"), QLatin1String("0,00")));
    }

    // The conversions must follow each change of the default locale: German before the block, US
    // inside it, and German again once the guard restores it.
    void followsALocaleChange()
    {
        QCOMPARE(Regional::dateToText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        QCOMPARE(Regional::fixed2(2.5), QStringLiteral("2,50"));
        {
            const DefaultLocale pinned(QLocale(QLocale::English, QLocale::UnitedStates));
            QCOMPARE(Regional::dateToText(QDate(2024, 3, 5)), QStringLiteral("3/5/2024"));
            QCOMPARE(Regional::fixed2(2.5), QStringLiteral("2.50"));
            bool ok = false;
            QCOMPARE(Regional::textToNumber(QStringLiteral("2.5"), &ok), 2.5);
            QVERIFY(ok);
        }
        QCOMPARE(Regional::textToDate(QStringLiteral("05.03.2024")), QDate(2024, 3, 5));
        QCOMPARE(Regional::decimalSeparator(), QChar(u','));
    }

    // A load pins the locale: a change of the default meanwhile takes effect after the pin.
    void pinKeepsTheLocaleOfItsStart()
    {
        // The outer pin, taken while German is the default, keeps German after the switch to US. A
        // nested pin taken then does not bring in US either. Only when the outer pin ends do the
        // results follow US. std::optional lets the pin end before the guard restores German.
        std::optional<Regional::LocalePin> pin(std::in_place);
        const DefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Regional::fixed2(2.5), QStringLiteral("2,50"));
        QCOMPARE(Regional::dateToText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        {
            const Regional::LocalePin nested;
            QCOMPARE(Regional::fixed2(2.5), QStringLiteral("2,50"));
        }
        QCOMPARE(Regional::fixed2(2.5), QStringLiteral("2,50"));
        pin.reset();
        QCOMPARE(Regional::fixed2(2.5), QStringLiteral("2.50"));
        QCOMPARE(Regional::dateToText(QDate(2024, 3, 5)), QStringLiteral("3/5/2024"));
    }

    void utf8DatesParseLikeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << QStringLiteral("05.03.2024");
        QTest::newRow("short parts") << QStringLiteral("5.3.2024");
        QTest::newRow("two-digit year") << QStringLiteral("05.03.24");
        QTest::newRow("blank separator") << QStringLiteral("05 03 2024");
        QTest::newRow("non-ASCII separator") << QStringLiteral("05·03·2024");
        QTest::newRow("no-break space") << QStringLiteral("05\u00A003.2024");
        QTest::newRow("impossible") << QStringLiteral("31.04.2024");
        QTest::newRow("trailing dot") << QStringLiteral("05.03.2024.");
    }
    void utf8DatesParseLikeText()
    {
        QFETCH(QString, text);
        // The byte view and the string view must give the same result, also for blanks, a two-byte
        // separator such as "·" or the no-break space, an impossible date and a trailing dot. In
        // these cases byte and character offsets differ.
        const Regional::DateParser parser;
        QCOMPARE(parser.parse(QByteArrayView(text.toUtf8())), parser.parse(QStringView(text)));
    }
};

BELEXA_TEST_MAIN(TestRegional)
#include "tst_regional.moc"
