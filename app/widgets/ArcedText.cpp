/*
 * Lays a text along a circle and paints the result. Setters that affect the geometry go through
 * rebuild(), which replaces m_layout and the implicit size before the change signal goes out.
 * Colour is applied only in paint(), so changing it needs a repaint but no new layout.
 */
#include "ArcedText.h"

#include "ArcedLines.h"
#include "Theme.h"

#include <QAccessible>
#include <QPainter>
#include <QQmlContext>
#include <QQmlProperty>

ArcedText::ArcedText(QQuickItem* parent)
    : DirectPaintedItem(parent)
    , m_fontFamily(Theme::instance().displayFamily)
{
    setAntialiasing(true);
}

void ArcedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
    // The accessible name mirrors m_text, so it's refreshed here and not in the other setters.
    exposeAccessibleName();
    emit textChanged();
}

void ArcedText::setFontSize(double size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    rebuild();
    emit fontSizeChanged();
}

void ArcedText::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    rebuild();
    emit radiusChanged();
}

void ArcedText::setFontWeight(int weight)
{
    // An empty optional equals no weight, so the first explicit weight always gets through.
    if (m_fontWeight == weight)
        return;
    m_fontWeight = weight;
    rebuild();
    emit fontWeightChanged();
}

void ArcedText::resetFontWeight()
{
    if (!m_fontWeight)
        return;
    // With no weight stored, glyphFont() leaves the font's own default weight in place.
    m_fontWeight.reset();
    rebuild();
    emit fontWeightChanged();
}

QColor ArcedText::color() const
{
    // The theme's ink stands in until a colour is set, and again after resetColor().
    return m_color.value_or(Theme::instance().ink);
}

void ArcedText::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void ArcedText::resetColor()
{
    if (!m_color)
        return;
    m_color.reset();
    update();
    emit colorChanged();
}

void ArcedText::setFontFamily(const QString& family)
{
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    rebuild();
    emit fontFamilyChanged();
}

void ArcedText::setLetterSpacing(double spacing)
{
    if (spacing == m_letterSpacing)
        return;
    m_letterSpacing = spacing;
    rebuild();
    emit letterSpacingChanged();
}

void ArcedText::componentComplete()
{
    // The base call comes first because QQuickItem marks the item complete there; until then both
    // calls below would return without doing anything.
    DirectPaintedItem::componentComplete();
    rebuild();
    exposeAccessibleName();
}

void ArcedText::rebuild()
{
    // Properties arrive one by one while QML builds the item: lay out once, at the end.
    if (!isComponentComplete())
        return;
    m_layout = ArcedLines::layout(ArcedLines::glyphFont(m_fontFamily, m_fontWeight, m_fontSize), m_text,
                                  m_letterSpacing, m_radius);
    // The implicit size follows the laid-out arc, so an item given no explicit size takes that of
    // its text.
    setImplicitSize(m_layout->size().width(), m_layout->size().height());
    update();
}

void ArcedText::exposeAccessibleName()
{
    // The attached Accessible object is reached through the QML context of the
    // file that created the item; an item made from C++ alone has none.
    QQmlContext* context = qmlContext(this);
    if (!context || !isComponentComplete())
        return;
    QQmlProperty role(this, QStringLiteral("Accessible.role"), context);
    // The role is written as a plain int, wrapped in a QVariant for the property system.
    role.write(QVariant::fromValue(int(QAccessible::StaticText)));
    QQmlProperty name(this, QStringLiteral("Accessible.name"), context);
    name.write(m_text);
}

void ArcedText::paint(QPainter* painter)
{
    // There is no layout until the item is complete, so an earlier paint draws nothing.
    if (!m_layout)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(color());
    m_layout->paint(*painter);
}
