/*
 * Flattens a window's accessibility tree into a list of plain nodes and records where the Tab key
 * leads, so that tests can check both. The tree is walked from the window's own interface, each
 * parent before its children, and values are copied, so the list stays readable after the objects
 * are gone. Walking the Tab stops really presses the key and therefore moves the window's focus.
 */
#include "AccessibleTree.h"

#include <QAccessibleValueInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QString originOf(QObject* object)
{
    if (!object)
        return QStringLiteral("?");
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className()) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

void collect(QAccessibleInterface* face, QList<AccessibleNode>& nodes, int depth, bool includeHidden)
{
    // The depth limit ends the walk even if a child leads back to its parent.
    if (!face || !face->isValid() || depth > 200)
        return;
    const QAccessible::State state = face->state();
    // A hidden object takes its whole subtree with it, even children not marked invisible
    // themselves.
    if (state.invisible && !includeHidden)
        return;
    AccessibleNode node{face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description), state};
    if (QAccessibleValueInterface* value = face->valueInterface()) {
        node.minimum = value->minimumValue().toDouble();
        node.maximum = value->maximumValue().toDouble();
    }
    node.origin = originOf(face->object());
    nodes.append(node);
    for (int i = 0; i < face->childCount(); ++i)
        collect(face->child(i), nodes, depth + 1, includeHidden);
}

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

} // namespace

QList<AccessibleNode> shownAccessibleNodes(QWindow* window, bool includeHidden)
{
    QList<AccessibleNode> nodes;
    collect(QAccessible::queryAccessibleInterface(window), nodes, 0, includeHidden);
    return nodes;
}

QString describeNodes(const QList<AccessibleNode>& nodes)
{
    QString text;
    for (const AccessibleNode& node : nodes) {
        text += QStringLiteral("%1 \"%2\"%3 [%4]\n")
                    .arg(roleName(node.role), node.name,
                         QString(node.state.focusable ? QStringLiteral(" focusable") : QString())
                             + (node.state.invisible ? QStringLiteral(" hidden") : QString()),
                         node.origin);
    }
    return text;
}

QStringList tabStops(QWindow* window, int limit)
{
    auto* quick = qobject_cast<QQuickWindow*>(window);
    QStringList stops;
    if (!quick || !quick->activeFocusItem())
        return stops;
    QQuickItem* first = nullptr;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* item = quick->activeFocusItem();
        // The end is the return of the first stop, not of the item focused at the start. From A in
        // a ring A, B, C the list is B, C, A.
        if (!item || item == first)
            break;
        if (!first)
            first = item;
        stops.append(originOf(item));
    }
    return stops;
}
