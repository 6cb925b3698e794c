/*
 * Builds a grid of numbered buttons, one per remote function, each followed by a framed value
 * label; clicking a button calls `pressed` with its function number. With no column headings, each
 * row's first function becomes a single key, the keys split over KeyColumns side-by-side groups of
 * key, value and name; with headings, each row gets a name in column 0 and one key and value pair
 * under each heading. m_keys keeps the first button per function, m_values every value label per
 * function, and m_names the names in row order for relabel.
 */
#include "gui/scale/FunctionKeys.h"

#include "common/Texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace pondra::gui {

namespace {
// Single keys stand in two columns of key, name and value.
constexpr int KeyColumns = 2;
} // namespace

FunctionKeys::FunctionKeys(const QList<RemoteFunctions::Row> &rows, const QList<const char *> &columns,
                           std::function<void(int)> pressed, QWidget *parent)
        : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    const auto addKey = [&](int function, int row, int column) {
        auto *key = m_keys.value(function);
        // Only a function's first appearance is stored in m_keys, so key() and setFunctionVisible
        // reach the first button only, never the extra ones.
        if (!key) {
            key = new QPushButton(QString::number(function), this);
            key->setObjectName(QStringLiteral("key%1").arg(function));
            key->setFixedWidth(key->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
            connect(key, &QPushButton::clicked, this, [pressed, function] { pressed(function); });
            m_keys.insert(function, key);
            grid->addWidget(key, row, column);
        } else {
            // A function on two places of a page shares its key's value, with a second key.
            auto *again = new QPushButton(QString::number(function), this);
            // Copies the first key's fixed width so both buttons line up.
            again->setFixedWidth(key->width());
            connect(again, &QPushButton::clicked, this, [pressed, function] { pressed(function); });
            grid->addWidget(again, row, column);
        }
        auto *value = new QLabel(this);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        value->setFrameShape(QFrame::StyledPanel);
        // Every appearance adds a value label, so showValue writes all of them at once.
        m_values[function].append(value);
        grid->addWidget(value, row, column + 1);
    };
    if (columns.isEmpty()) {
        // Ceiling division: 7 rows give perColumn 4, so rows 0–3 fill the first group and rows 4–6
        // the second; i = 5 lands at row 1, grid column 3, since each group takes three grid
        // columns.
        const int perColumn = int((rows.size() + KeyColumns - 1) / KeyColumns);
        for (int i = 0; i < rows.size(); ++i) {
            const int row = i % perColumn, column = i / perColumn * 3;
            addKey(rows[i].functions.first(), row, column);
            auto *name = new QLabel(pondra::tr(rows[i].label), this);
            m_names.append(name);
            m_nameOf.insert(rows[i].functions.first(), name);
            grid->addWidget(name, row, column + 2);
        }
    } else {
        // Headings sit in row 0, each spanning the two grid columns of its key and value, starting
        // at 1 + 2c.
        for (int c = 0; c < columns.size(); ++c)
            grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(pondra::tr(columns[c])), this), 0, 1 + 2 * c, 1,
                            2);
        for (int r = 0; r < rows.size(); ++r) {
            auto *name = new QLabel(pondra::tr(rows[r].label), this);
            m_names.append(name);
            grid->addWidget(name, r + 1, 0);
            for (int c = 0; c < rows[r].functions.size(); ++c)
                if (rows[r].functions[c] != 0)
                    addKey(rows[r].functions[c], r + 1, 1 + 2 * c);
        }
    }
    // Stretching the row after the last keeps the keys packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

QPushButton *FunctionKeys::key(int function) const { return m_keys.value(function); }

void FunctionKeys::showValue(int function, const QString &text)
{
    for (QLabel *label : m_values.value(function))
        label->setText(text);
}

QString FunctionKeys::shownValue(int function) const
{
    const QList<QLabel *> labels = m_values.value(function);
    // Returns the first label's text, or an empty string when the function has no value label.
    return labels.isEmpty() ? QString() : labels.first()->text();
}

void FunctionKeys::setFunctionVisible(int function, bool visible)
{
    if (QPushButton *key = m_keys.value(function))
        key->setVisible(visible);
    for (QLabel *label : m_values.value(function))
        label->setVisible(visible);
    // Only the single-key layout fills m_nameOf, so in the headed layout a row's name stays
    // visible.
    if (QLabel *name = m_nameOf.value(function))
        name->setVisible(visible);
}

void FunctionKeys::relabel(const QList<RemoteFunctions::Row> &rows)
{
    // Names are matched by index, so `rows` must be in the constructor's order; extra entries on
    // either side are ignored.
    for (int i = 0; i < rows.size() && i < m_names.size(); ++i)
        m_names[i]->setText(pondra::tr(rows[i].label));
}

} // namespace pondra::gui
