/*
 * Turns numbers into text in two forms. fixedNumber always writes '.' and '-'. number builds that
 * text and then swaps in the display locale's decimal mark and minus sign. fixedForm undoes that
 * swap on a shown text. integer returns whole values from 0 to 9999 from a table built on first
 * use.
 */
#include "common/NumberFormat.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace pondra::formats {

namespace {

// The display locale's marks where they differ from the fixed form's; none when it writes '.'
// and '-' (English, the C locale), so most texts are returned as built.
struct Marks {
    QString decimal;
    QString minus;
    bool differ() const { return decimal != QLatin1String(".") || minus != QLatin1String("-"); }
};
Marks displayMarks()
{
    const QLocale locale;
    return {locale.decimalPoint(), locale.negativeSign()};
}

} // namespace

QString integer(qint64 value)
{
    static constexpr int Shared = 10000;
    static const QList<QString> texts = [] {
        QList<QString> list;
        list.reserve(Shared);
        for (int i = 0; i < Shared; ++i)
            list.append(QString::number(i));
        return list;
    }();
    // Negative values and values of 10000 or more are built on each call.
    return value >= 0 && value < Shared ? texts[value] : QString::number(value);
}

QString fixedNumber(double value, int decimals, int width)
{
    // Whole numbers without padding skip the pow and arg path. The 9e18 bound keeps the rounded
    // value inside qint64.
    if (decimals == 0 && width == 0 && std::fabs(value) < 9e18)  // the common whole-number cells, fast
        return integer(qint64(std::round(value)));
    const double scale = std::pow(10.0, decimals);
    // std::round rounds halves away from zero: 2.25 with one decimal gives 22.5, then 23, then
    // 2.3.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0)
        rounded = 0.0;  // drops the sign of -0.0
    return QStringLiteral("%1").arg(rounded, width, 'f', decimals);
}

QString number(double value, int decimals, int width)
{
    QString text = fixedNumber(value, decimals, width);
    const Marks marks = displayMarks();
    if (!marks.differ())
        return text;
    // Only the first '.' and the first '-' are replaced; a fixed text holds at most one of each.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text.replace(point, 1, marks.decimal);
    const qsizetype minus = text.indexOf(QLatin1Char('-'));
    if (minus >= 0)
        text.replace(minus, 1, marks.minus);
    return text;
}

QString fixedForm(const QString &shown)
{
    const Marks marks = displayMarks();
    if (!marks.differ())
        return shown;
    // Leading spaces from the width are kept as they are, and only the rest is converted.
    qsizetype start = 0;  // the padding of a fixed width stays
    while (start < shown.size() && shown.at(start) == QLatin1Char(' '))
        ++start;
    QString body = shown.mid(start);
    const bool negative = body.startsWith(marks.minus);
    if (negative)
        body.remove(0, marks.minus.size());
    const qsizetype point = body.indexOf(marks.decimal);
    if (point >= 0)
        body.replace(point, marks.decimal.size(), QLatin1Char('.'));
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // If the body is not digits with an optional fraction once the marks are swapped, for example
    // grouped digits or a word, the shown text is returned unchanged.
    if (!plainNumber.match(body).hasMatch())
        return shown;
    // With ',' as the decimal mark, "  -1,5" becomes "  -1.5".
    return shown.left(start) + (negative ? QStringLiteral("-") : QString()) + body;
}

} // namespace pondra::formats
