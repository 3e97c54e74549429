#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// String functions with 1-based positions: a search returns the 1-based
// position of the first match at or after `start`, or 0 when there is none.
// The byte functions work on views, so searching the Bible text never copies it.

int findBytes(int start, QByteArrayView text, QByteArrayView key);
inline int findBytesIn(int start, QByteArrayView text, QByteArrayView key) { return findBytes(start, text, key); }
int findChars(int start, const QString &text, const QString &key);

QByteArrayView leftBytes(QByteArrayView text, qsizetype count);
QByteArrayView midBytes(QByteArrayView text, qsizetype start, qsizetype count);
QString midChars(const QString &text, qsizetype start, qsizetype count);
int charCount(const QString &text);
QString nthField(const QString &text, const QString &separator, int n);
QString intToText(qint64 value);
double textToNumber(const QString &text);
int textToWholeNumber(const QString &text);
