/*
 * Implements the typed line edit. keyPressEvent filters and rewrites keystrokes. textWasChanged
 * cleans every text change and parses it into the integer and decimal values. Entering or leaving
 * the field runs normalise, which pads, aligns or completes the text by type. Edits the class
 * makes itself go through setTextQuietly, whose flag stops textWasChanged from reparsing them or
 * emitting changed. One hint controller, shared by all fields through a static instance, keeps the
 * set of living fields and shows the full text of an unfocused, too narrow field under the mouse.
 */
#include "gui/controls/EditN.h"

#include "gui/UserDialogs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cmath>
#include <limits>

namespace pondra::gui {

namespace {

// The bound on the magnitude of an integer field, the same figure the range error messages show.
constexpr qint64 IntegerLimit = 2147483647;

// The first separator of a locale format ("dd.MM.yyyy" → '.').
QChar separatorOf(const QString &format, QChar fallback)
{
    // The first non-letter is taken, so a format made only of letters falls back to the caller's
    // separator.
    for (QChar c : format)
        if (!c.isLetter())
            return c;
    return fallback;
}

// Keeps only the digits, in order: "1.2-3" gives "123". An empty or digitless text gives an empty
// string.
QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// Zero-pads to two digits: 7 gives "07" and 12 stays "12".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The one hint window of every field: the full text of a field too narrow for it, shown after
// the mouse has rested on the field for two ticks of 300 ms.
class HintController : public QObject {
public:
    // A function-local static, so it is built on first use, and every field registers with the
    // same object.
    static HintController &instance()
    {
        static HintController controller;
        return controller;
    }
    void add(TEditN *field) { m_fields.insert(field); }
    // Called from the field's destructor, so a pending or visible hint never refers to a field
    // being destroyed.
    void remove(TEditN *field)
    {
        m_fields.remove(field);
        if (m_field == field)
            hide();
    }
    void hover(TEditN *field)
    {
        // Moving the mouse over the same field again must not restart the delay while it is
        // counting or while the hint is already shown.
        if (field == m_field && (m_timer.isActive() || (m_label && m_label->isVisible())))
            return;
        hide();
        m_field = field;
        m_ticks = 0;
        // Any earlier hint is hidden and the tick count reset, so a new field always waits the
        // full delay.
        m_timer.start();
    }
    void hide()
    {
        m_timer.stop();
        m_field = nullptr;
        if (m_label)
            m_label->hide();
    }

private:
    HintController()
    {
        m_timer.setInterval(300);
        // Counts ticks rather than using a single shot, and stops the timer before showing so the
        // label is placed once.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (++m_ticks >= 2) {
                m_timer.stop();
                show();
            }
        });
    }
    void show()
    {
        // m_field is a guarded pointer and m_fields holds only registered fields, so a field
        // destroyed during the delay shows nothing.
        if (!m_field || !m_fields.contains(m_field))
            return;
        if (!m_label) {
            // A parentless tool-tip window, so it can extend past the field's own window.
            m_label = new QLabel(nullptr, Qt::ToolTip);
            m_label->setWordWrap(true);
            m_label->setStyleSheet(QStringLiteral("background: aqua; color: black; padding: 2px;"));
            m_label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            // The controller filters the label's events so that moving the mouse onto the hint
            // hides it.
            m_label->installEventFilter(this);
        }
        m_label->setText(m_field->text());
        // At least 120 pixels wide, and word-wrapped, so the text of a narrow field can wrap onto
        // several lines.
        m_label->setFixedWidth(qMax(m_field->width(), 120));
        m_label->adjustSize();
        // Placed over the field's top-left corner in screen coordinates.
        m_label->move(m_field->mapToGlobal(QPoint(0, 0)));
        m_label->show();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Enter)
            hide();
        // Returning false lets the label handle every event as usual.
        return false;
    }

    // The registered fields, checked before showing so that only a living field is read.
    QSet<TEditN *> m_fields;
    QPointer<TEditN> m_field;
    QPointer<QLabel> m_label;
    QTimer m_timer;
    // Timer ticks since the last hover, reset on each new field.
    int m_ticks = 0;
};

} // namespace

TEditN::TEditN(QWidget *parent) : QLineEdit(parent)
{
    const QLocale locale;
    // The locale's decimal mark replaces the '.' of typed and stored decimals. setValueFloat and
    // keyPressEvent write it, and textWasChanged reads either mark back.
    m_decimal = locale.decimalPoint().at(0);
    // The separators come from the locale's short formats, used in completing dates and times. The
    // fallbacks apply when a format has no separator.
    m_dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    m_timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    // Needed so mouseMoveEvent also runs while no button is held, which the hint relies on.
    setMouseTracking(true);
    connect(this, &QLineEdit::textChanged, this, &TEditN::textWasChanged);
    HintController::instance().add(this);
    // Starts in the not-focused colours.
    applyColors(false);
}

TEditN::~TEditN() { HintController::instance().remove(this); }

void TEditN::setEditAlign(EditAlign align)
{
    m_align = align;
    // Only right and center map to their own Qt alignment. Left, none and value all align left.
    setAlignment(align == etAlignRight ? Qt::AlignRight : align == etAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

void TEditN::setValueInteger(int value)
{
    setText(QString::number(value));
}

void TEditN::setValueFloat(double value)
{
    // The shortest text that reads back as the same double, written with the locale's decimal
    // mark, so 2.5 becomes "2,5" where the mark is a comma.
    setText(QString::number(value, 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), m_decimal));
}

// Every text change the class makes after parsing goes through here. Without the flag,
// textWasChanged would parse its own output again and emit changed for it.
void TEditN::setTextQuietly(const QString &text)
{
    m_changing = true;
    setText(text);
    m_changing = false;
}

// Called only with a non-empty typed text (keyPressEvent checks that it is printable first).
// Returns true to swallow the key.
bool TEditN::refuseKey(const QString &typed) const
{
    const QChar c = typed.at(0);
    const bool isNumber = m_type == etInteger || m_type == etFloat;
    if (isNumber) {
        // A second minus sign is refused wherever the cursor is. Where the first ends up is
        // settled in textWasChanged.
        if (c == QLatin1Char('-'))
            return text().contains(QLatin1Char('-'));
        // Either mark counts as the decimal point, so "3," refuses a following '.', and only one
        // mark is allowed.
        if (m_type == etFloat && (c == QLatin1Char(',') || c == QLatin1Char('.')))
            return text().contains(QLatin1Char(',')) || text().contains(QLatin1Char('.'));
        return !c.isDigit();
    }
    // Dates and times accept only digits. Separators are added by the completion on entering and
    // leaving.
    if (m_type == etDate || m_type == etTime)
        return !c.isDigit();
    // Text fields accept every printable key.
    return false;
}

void TEditN::keyPressEvent(QKeyEvent *event)
{
    HintController::instance().hide();
    const QString typed = event->text();
    // The configured key (Tab by default) moves to the next field instead of being typed.
    if (!typed.isEmpty() && typed.at(0) == m_keyByTab) {
        focusNextChild();
        return;
    }
    // Escape restores the text the field had when it last gained focus.
    if (event->key() == Qt::Key_Escape) {
        setText(m_enteredText);
        return;
    }
    // Insert toggles overwrite mode, and the text colour changes at once to show the mode.
    if (event->key() == Qt::Key_Insert) {
        m_overwrite = !m_overwrite;
        applyColors(hasFocus());
        return;
    }
    // Keys with no printable text (arrows, Backspace, shortcuts) get the base editing.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (refuseKey(typed))
        return;
    QString insert = typed;
    // Both marks are stored as the locale's decimal mark.
    if (m_type == etFloat && (typed == QLatin1String(",") || typed == QLatin1String(".")))
        insert = m_decimal;
    // Only when no length was set (Qt's default of 32767), a signed number is limited to 11
    // characters, a sign and ten digits.
    if ((m_type == etInteger || m_type == etFloat) && (typed == QLatin1String("-") || text().contains(QLatin1Char('-')))
        && maxLength() == 32767)
        setMaxLength(11);
    if (m_type == etString && m_firstCharUpper && insert.at(0).isLetter()) {
        const QString current = text();
        // A letter is capitalised at the start of an empty field, when it replaces the whole text,
        // or after the last character of the text when that character is in m_firstCharUpList
        // (space or '(' by default).
        if (current.isEmpty() || selectedText() == current || m_firstCharUpList.contains(current.back()))
            insert = insert.toUpper();
    }
    // In overwrite mode the character under the cursor is selected so that the typed one replaces
    // it. At the end of the text it is simply appended.
    if (m_overwrite && !hasSelectedText() && cursorPosition() < text().size())
        setSelection(cursorPosition(), 1);
    // A key left unchanged gets the base handling. A rewritten one (decimal mark, capital) is
    // inserted as text.
    insert == typed ? QLineEdit::keyPressEvent(event) : this->insert(insert);
}

void TEditN::textWasChanged()
{
    // Skips the field's own edits made through setTextQuietly.
    if (m_changing)
        return;
    // Text, date and time fields report every change and keep no parsed value here. Dates and
    // times are parsed when completed.
    if (m_type != etInteger && m_type != etFloat) {
        emit changed();
        return;
    }
    // Pasted or typed text is stripped to digits, minus signs and, for decimals, either mark.
    QString clean;
    for (QChar c : text())
        if (c.isDigit() || c == QLatin1Char('-') || (m_type == etFloat && (c == QLatin1Char(',') || c == QLatin1Char('.'))))
            clean += c;
    // An empty field is reported as changed but leaves the last parsed values in place.
    if (clean.isEmpty()) {
        if (clean != text())
            setTextQuietly(clean);
        emit changed();
        return;
    }
    // From here the values are zero unless the parse below succeeds.
    m_valueInteger = 0;
    m_valueFloat = 0;
    // A lone minus is a number still being typed: the values stay zero and no changed is emitted.
    if (clean == QLatin1String("-")) {
        if (clean != text())
            setTextQuietly(clean);
        return;
    }
    // A minus found after the first character moves to the front, so "12-3" becomes "-123".
    if (clean.indexOf(QLatin1Char('-')) > 0)
        clean = QLatin1Char('-') + clean.remove(QLatin1Char('-'));
    if (clean != text()) {
        const int position = cursorPosition();
        setTextQuietly(clean);
        // The cursor is restored but kept within the shorter cleaned text.
        setCursorPosition(qMin(position, int(clean.size())));
    }
    QString number = clean;
    // Parsed with a '.' whatever mark is shown, since QString's number parsing uses the C locale.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    if (m_type == etInteger) {
        const qlonglong value = number.toLongLong(&ok);
        // Magnitudes above the limit show the integer range error and leave both values at zero.
        // ok stays true, so the second message below is not shown as well.
        if (ok && std::llabs(value) > IntegerLimit) {
            dialogs().error(this, tr("Range Max. : -2147483647 <-> 2147483647"));
        } else if (ok) {
            m_valueInteger = int(value);
            m_valueFloat = double(value);
        }
    } else {
        // Infinity and NaN are treated as a failed parse.
        const double value = number.toDouble(&ok);
        if (ok && std::isfinite(value)) {
            m_valueFloat = value;
            // The integer value is the decimal truncated toward zero, or zero when the decimal is
            // beyond the integer range: 3,9 gives 3 and -3,9 gives -3.
            m_valueInteger = std::fabs(value) <= double(IntegerLimit) ? int(std::trunc(value)) : 0;
        } else {
            ok = false;
        }
    }
    // Reached when parsing failed, for example with two decimal marks pasted in, or for an
    // out-of-range decimal.
    if (!ok)
        dialogs().error(this, tr("Range Max. :\n - Integer : -2147483647 <-> 2147483647\n - Float   : 5.0e-324 <-> 1.7e+308"));
    // changed is emitted even after an error, with the values as set above.
    emit changed();
}

// Runs on entering and leaving the field, and rewrites the text by type. Dates and times go to
// their completions instead.
void TEditN::normalise()
{
    QString t = text();
    switch (m_type) {
    case etString:
        if (m_firstCharUpper && !t.isEmpty())
            t[0] = t.at(0).toUpper();
        // Alignment pads only texts shorter than m_lengthAlign and never truncates. Value
        // alignment is for numbers only.
        if (m_align != etAlignNone && m_align != etAlignValue && t.size() < m_lengthAlign) {
            if (m_align == etAlignRight) {
                t = t.rightJustified(m_lengthAlign, QLatin1Char(' '));
            } else if (m_align == etAlignLeft) {
                // Left alignment also drops leading spaces, so a text padded right earlier moves
                // back to the left.
                while (t.startsWith(QLatin1Char(' ')))
                    t.remove(0, 1);
                t = t.leftJustified(m_lengthAlign, QLatin1Char(' '));
            } else {
                // Centering rounds the extra space to the front: 5 missing spaces give 3 before
                // and 2 after.
                const int missing = m_lengthAlign - int(t.size());
                const int front = int(std::lround(missing / 2.0));
                t = QString(front, QLatin1Char(' ')) + t + QString(missing - front, QLatin1Char(' '));
            }
        }
        break;
    case etInteger:
    case etFloat:
        // Value alignment pads numbers with leading zeros, "42" to "00042" for a length of 5. A
        // minus thus padded ends up inside, and the next step moves it back in front.
        if (m_align == etAlignValue && t.size() < m_lengthAlign)
            t = t.rightJustified(m_lengthAlign, QLatin1Char('0'));
        if (t.indexOf(QLatin1Char('-')) > 0)
            t = QLatin1Char('-') + t.remove(QLatin1Char('-'));
        // With a precision, the decimals are cut or zero-filled to exactly that many: with 2,
        // "3,5" gives "3,50", "3,456" gives "3,45", "12" gives "12,00" and an empty field "0,00".
        if (m_type == etFloat && m_precision > 0) {
            if (t.isEmpty())
                t = QStringLiteral("0");
            // Looks for the locale mark only, which is the mark keyPressEvent writes.
            const int dot = int(t.indexOf(m_decimal));
            if (dot >= 0)
                t = t.left(dot + 1 + m_precision).leftJustified(dot + 1 + m_precision, QLatin1Char('0'));
            else
                t += m_decimal + QString(m_precision, QLatin1Char('0'));
        }
        break;
    case etDate: completeDateText(); return;
    case etTime: completeTimeText(); return;
    }
    if (t != text())
        setText(t);
}

// Fills the missing day-month-year parts from today, at most 8 digits being used. Digits beyond
// the day and month replace the right end of the current year: six digits "120324" give 12, 03 and
// the current century followed by 24.
QString TEditN::completeDate(const QString &text, const QDate &today, QChar s)
{
    const QString d = digitsOf(text).left(10);
    const QString month = twoDigits(today.month());
    const QString year = QString::number(today.year());
    // Zero digits give today, one or two give a day in the current month and year, three or four
    // add a month.
    switch (d.size()) {
    case 0: return twoDigits(today.day()) + s + month + s + year;
    case 1: return QLatin1Char('0') + d + s + month + s + year;
    case 2: return d + s + month + s + year;
    // Three digits take the third as a one-digit month: "123" gives day 12, month 03.
    case 3: return d.left(2) + s + QLatin1Char('0') + d.at(2) + s + year;
    case 4: return d.left(2) + s + d.mid(2, 2) + s + year;
    // Five digits replace only the last digit of the year, and seven digits its last three.
    case 5: return d.left(2) + s + d.mid(2, 2) + s + year.left(3) + d.mid(4);
    case 6: return d.left(2) + s + d.mid(2, 2) + s + year.left(2) + d.mid(4);
    case 7: return d.left(2) + s + d.mid(2, 2) + s + year.left(1) + d.mid(4);
    default: return d.left(2) + s + d.mid(2, 2) + s + d.mid(4, 4);
    }
}

// Minutes and seconds are zero-filled, except that no digits at all give the current time. Digits
// beyond the hours and minutes count only when seconds are shown.
QString TEditN::completeTime(const QString &text, const QTime &now, QChar t, bool seconds)
{
    const QString d = digitsOf(text);
    // The ":00" seconds part appended when seconds are shown and the typed digits stop before
    // them.
    const QString tail = seconds ? t + QStringLiteral("00") : QString();
    switch (d.size()) {
    case 0:
        return twoDigits(now.hour()) + t + twoDigits(now.minute()) + (seconds ? t + twoDigits(now.second()) : QString());
    case 1: return QLatin1Char('0') + d + t + QStringLiteral("00") + tail;
    case 2: return d + t + QStringLiteral("00") + tail;
    // Three digits take the last as a one-digit minute: "123" gives 12:03, and "7" gives 07:00.
    case 3: return d.left(2) + t + QLatin1Char('0') + d.at(2) + tail;
    case 4: return d.left(2) + t + d.mid(2, 2) + tail;
    // With seconds, five digits take the fifth as a one-digit second. Without seconds, the extra
    // digits are dropped.
    case 5: return seconds ? d.left(2) + t + d.mid(2, 2) + t + QLatin1Char('0') + d.at(4) : d.left(2) + t + d.mid(2, 2);
    default: return seconds ? d.left(2) + t + d.mid(2, 2) + t + d.mid(4, 2) : d.left(2) + t + d.mid(2, 2);
    }
}

// The text is completed and checked, and only a valid date replaces it and updates the values.
void TEditN::completeDateText()
{
    const QString result = completeDate(text(), QDate::currentDate(), m_dateSeparator);
    // Read in the day-month-year order the completion built, whatever the locale's order.
    const QString format = QStringLiteral("dd%1MM%1yyyy").arg(m_dateSeparator);
    // An impossible date such as a day 31 in a 30-day month fails here, shows an error and leaves
    // the text as typed, with the date value set to today.
    const QDate date = QDate::fromString(result, format);
    if (!date.isValid()) {
        dialogs().error(this, tr("Date incorrect"));
        m_valueDate = QDate::currentDate();
        return;
    }
    setTextQuietly(result);
    m_valueDate = date;
    // The integer and decimal values of a date hold its number of days after the fixed start date
    // built here.
    m_valueInteger = int(QDate(1899, 12, 30).daysTo(date));
    m_valueFloat = m_valueInteger;
    emit changed();
}

// Unlike dates, an invalid time is replaced by the current time, written in the field's format.
void TEditN::completeTimeText()
{
    const QString result = completeTime(text(), QTime::currentTime(), m_timeSeparator, m_timeSeconds);
    const QString format = m_timeSeconds ? QStringLiteral("HH%1mm%1ss").arg(m_timeSeparator)
                                         : QStringLiteral("HH%1mm").arg(m_timeSeparator);
    const QTime time = QTime::fromString(result, format);
    // Out-of-range parts, such as an hour of 25 or minutes of 75, fail the parse here.
    if (!time.isValid()) {
        dialogs().error(this, tr("Time incorrect"));
        m_valueTime = QTime::currentTime();
        // Without seconds, the replacement time is cut to whole minutes so that the text and the
        // value agree.
        if (!m_timeSeconds)
            m_valueTime = QTime(m_valueTime.hour(), m_valueTime.minute());
        setTextQuietly(m_valueTime.toString(format));
        return;
    }
    setTextQuietly(result);
    m_valueTime = time;
    emit changed();
}

void TEditN::applyColors(bool focused)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, focused ? m_colorOnFocus : m_colorOnNotFocus);
    // When focused, the text colour shows the overwrite mode. When not focused, it is always the
    // not-focused colour.
    p.setColor(QPalette::Text, !focused ? m_fontOnNotFocus : m_overwrite ? m_fontOnOverWrite : m_fontOnFocus);
    setPalette(p);
}

void TEditN::focusInEvent(QFocusEvent *event)
{
    HintController::instance().hide();
    applyColors(true);
    // Saved for Escape to restore.
    m_enteredText = text();
    // Default lengths by type, set only while no length was chosen: 16 for decimals, 10 for a
    // date, 5 or 8 for a time with or without seconds.
    if (maxLength() == 32767) {
        if (m_type == etFloat)
            setMaxLength(16);
        else if (m_type == etDate)
            setMaxLength(10);
        else if (m_type == etTime)
            setMaxLength(m_timeSeconds ? 8 : 5);
    }
    // The width before growing is recorded so focusOutEvent can put it back.
    if (m_widthOnFocus > 0) {
        m_widthBeforeFocus = width();
        resize(m_widthOnFocus, height());
    }
    // The base handling runs before normalise, so that the field already has focus when its text
    // is rewritten.
    QLineEdit::focusInEvent(event);
    // Padding and completing on entry as well as exit means the user edits the same form the field
    // shows.
    normalise();
    emit entered();
}

void TEditN::focusOutEvent(QFocusEvent *event)
{
    applyColors(false);
    // Restored only when a width was recorded on entry.
    if (m_widthOnFocus > 0 && m_widthBeforeFocus > 0)
        resize(m_widthBeforeFocus, height());
    QLineEdit::focusOutEvent(event);
    normalise();
    emit exited();
}

void TEditN::mouseMoveEvent(QMouseEvent *event)
{
    // The hint is offered only for an unfocused field whose text is wider than its contents area
    // less a 6-pixel margin.
    if (m_textHint && !hasFocus() && fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 6)
        HintController::instance().hover(this);
    QLineEdit::mouseMoveEvent(event);
}

// A click, like a key press, focus or leaving the field, cancels any pending or shown hint.
void TEditN::mousePressEvent(QMouseEvent *event)
{
    HintController::instance().hide();
    QLineEdit::mousePressEvent(event);
}

void TEditN::leaveEvent(QEvent *event)
{
    HintController::instance().hide();
    QLineEdit::leaveEvent(event);
}

} // namespace pondra::gui
