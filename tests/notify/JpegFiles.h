#pragma once

#include <QByteArray>
#include <QImage>

// JPEG files made by the tests themselves, with libjpeg, in the colour forms the reader must handle.
enum class JpegInk { Rgb, Gray, Cmyk, InvertedCmyk };

QByteArray encodeJpeg(const QImage& image, JpegInk ink = JpegInk::Rgb, bool progressive = false);

// A JPEG whose frame header claims `size` while its data is that of a small picture.
QByteArray jpegClaiming(QSize size);

// A picture red on its left half and blue on its right.
QImage redBlueImage(QSize size);
