#pragma once

#include <QList>

#include <algorithm>

namespace pondra {

// A fixed run of 800 slots (histogram bins or ten-minute slots) that holds only the values up
// to its last non-zero slot: the transfer fills at most 144 of 800 day slots, so a collection of
// years of records would otherwise be mostly zeros in memory. Implicitly shared: a copy costs
// nothing until one side changes.
class SlotArray {
public:
    static constexpr int Size = 800;

    qint32 at(int slot) const { return slot >= 0 && slot < m_values.size() ? m_values[slot] : 0; }
    qint32 operator[](int slot) const { return at(slot); }

    // Sets a slot; a slot outside 0..799 is ignored.
    void set(int slot, qint32 value)
    {
        if (slot < 0 || slot >= Size)
            return;
        if (slot >= m_values.size()) {
            if (value == 0)
                return;
            m_values.resize(slot + 1);
        }
        m_values[slot] = value;
    }
    void add(int slot, qint32 value) { set(slot, at(slot) + value); }
    void clear() { m_values.clear(); }

    // Number of slots held in memory (those after it are zero).
    int storedSize() const { return int(m_values.size()); }
    // Drops trailing zeros and spare capacity.
    void squeeze()
    {
        qsizetype n = m_values.size();
        while (n > 0 && m_values[n - 1] == 0)
            --n;
        m_values.resize(n);
        m_values.squeeze();
    }
    // Replaces the held values with `values` (at most 800 of them).
    void assign(const QList<qint32> &values)
    {
        m_values = values.size() > Size ? values.first(Size) : values;
        squeeze();
    }
    // Replaces the held values with the first `count` (at most 800) of `values`, allocating
    // exactly up to the last non-zero one.
    void assign(const qint32 *values, int count)
    {
        int n = std::min(count, int(Size));
        while (n > 0 && values[n - 1] == 0)
            --n;
        m_values = QList<qint32>(values, values + n);
    }
    // All 800 slots, zeros included.
    void copyTo(qint32 *out) const
    {
        std::copy(m_values.begin(), m_values.end(), out);
        std::fill(out + m_values.size(), out + Size, 0);
    }
    qint64 sum() const
    {
        qint64 total = 0;
        for (qint32 v : m_values)
            total += v;
        return total;
    }

    friend bool operator==(const SlotArray &a, const SlotArray &b)
    {
        const qsizetype common = std::min(a.m_values.size(), b.m_values.size());
        for (qsizetype i = 0; i < common; ++i)
            if (a.m_values[i] != b.m_values[i])
                return false;
        const QList<qint32> &longer = a.m_values.size() > b.m_values.size() ? a.m_values : b.m_values;
        return std::all_of(longer.begin() + common, longer.end(), [](qint32 v) { return v == 0; });
    }

private:
    QList<qint32> m_values;
};

} // namespace pondra
