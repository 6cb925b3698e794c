#pragma once

#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QTime>

namespace pondra::gui {

// A one-line edit that knows the type of its content: plain text, integer, decimal, date or
// time. It filters keystrokes by type, keeps the typed value beside the text, completes partial
// dates and times, pads and aligns the text on entering and leaving, colours itself by focus and
// shows a text wider than itself in a hint.
class TEditN : public QLineEdit {
    Q_OBJECT
public:
    enum EditType { etString, etInteger, etFloat, etDate, etTime };
    enum EditAlign { etAlignRight, etAlignLeft, etAlignCenter, etAlignNone, etAlignValue };

    explicit TEditN(QWidget *parent = nullptr);
    ~TEditN() override;

    void setEditType(EditType type) { m_type = type; }
    EditType editType() const { return m_type; }
    void setEditAlign(EditAlign align);
    void setEditLengthAlign(int length) { m_lengthAlign = length; }
    void setEditPrecision(int precision) { m_precision = precision; }
    void setEditKeyByTab(QChar key) { m_keyByTab = key; }
    void setTimeSeconds(bool seconds) { m_timeSeconds = seconds; }
    void setFirstCharUpper(bool upper) { m_firstCharUpper = upper; }
    void setFirstCharUpList(const QString &list) { m_firstCharUpList = list; }
    void setWidthOnFocus(int width) { m_widthOnFocus = width; }
    void setFocusColors(QColor background, QColor text) { m_colorOnFocus = background, m_fontOnFocus = text; }
    void setNoFocusColors(QColor background, QColor text) { m_colorOnNotFocus = background, m_fontOnNotFocus = text; }
    void setOverWriteColor(QColor text) { m_fontOnOverWrite = text; }
    void setTextHint(bool hint) { m_textHint = hint; }
    bool textHint() const { return m_textHint; }

    int valueInteger() const { return m_valueInteger; }
    double valueFloat() const { return m_valueFloat; }
    QDate valueDate() const { return m_valueDate; }
    QTime valueTime() const { return m_valueTime; }
    // Setting a number writes it as text (the shortest decimal text for decimals).
    void setValueInteger(int value);
    void setValueFloat(double value);
    bool overwriteMode() const { return m_overwrite; }

    // The completions of typed digits, with separator `separator`: day, month, year from today;
    // hours, minutes (and seconds) for a time. Public for the tests of their tables.
    static QString completeDate(const QString &text, const QDate &today, QChar separator);
    static QString completeTime(const QString &text, const QTime &now, QChar separator, bool seconds);

signals:
    void entered();
    void exited();
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool refuseKey(const QString &typed) const;
    void textWasChanged();
    void normalise();
    void completeDateText();
    void completeTimeText();
    void applyColors(bool focused);
    void setTextQuietly(const QString &text);

    EditType m_type = etString;
    EditAlign m_align = etAlignNone;
    int m_lengthAlign = 0;
    int m_precision = 0;
    QChar m_keyByTab = QLatin1Char('\t');
    bool m_timeSeconds = false;
    bool m_firstCharUpper = false;
    QString m_firstCharUpList = QStringLiteral(" (");
    int m_widthOnFocus = 0;
    int m_widthBeforeFocus = 0;
    QColor m_colorOnFocus = Qt::white, m_colorOnNotFocus = Qt::white;
    QColor m_fontOnFocus = Qt::black, m_fontOnNotFocus = Qt::black, m_fontOnOverWrite = Qt::black;
    bool m_textHint = true;
    bool m_overwrite = false;
    bool m_changing = false;
    QString m_enteredText;
    int m_valueInteger = 0;
    double m_valueFloat = 0;
    QDate m_valueDate = QDate::currentDate();
    QTime m_valueTime = QTime::currentTime();
    QChar m_decimal, m_dateSeparator, m_timeSeparator;
};

} // namespace pondra::gui
