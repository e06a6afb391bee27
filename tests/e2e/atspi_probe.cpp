// Reads what a screen reader reads of one program's combo boxes, over the accessibility bus as Orca
// does (AT-SPI over D-Bus), from outside the program: for each combo box its name, its text, the
// names of its selected items and of those of its list, and the names of the objects it is labelled
// by. Prints them as a JSON array, one object a combo box, in the order of the accessible tree.
//
// Usage: atspi_probe PID
// Exit status: 0 when the program was found on the bus, 1 otherwise.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTextStream>

#include <cstdio>

namespace {

// The values of AT-SPI's enumerations that the probe looks for (atspi-constants.h).
constexpr uint kRoleComboBox = 11;
constexpr uint kRelationLabelledBy = 2;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// An object on the bus: the connection that serves it and its path.
struct Reference {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

struct Relation {
    uint type = 0;
    QList<Reference> targets;
};

const QDBusArgument& operator>>(const QDBusArgument& argument, Relation& relation) {
    argument.beginStructure();
    argument >> relation.type >> relation.targets;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Relation& relation) {
    argument.beginStructure();
    argument << relation.type << relation.targets;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Reference)
Q_DECLARE_METATYPE(Relation)

namespace {

class Probe {
public:
    explicit Probe(const QDBusConnection& bus) : m_bus(bus) {}

    QDBusMessage Call(const Reference& object, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
        call.setArguments(arguments);
        return m_bus.call(call, QDBus::Block, 5000);
    }

    QVariant Property(const Reference& object, const QString& interface, const QString& name) const {
        const QDBusMessage reply =
            Call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return {};
        }
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    template <typename T>
    T Reply(const Reference& object, const QString& interface, const QString& method,
            const QVariantList& arguments = {}) const {
        const QDBusMessage reply = Call(object, interface, method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return T();
        }
        return qdbus_cast<T>(reply.arguments().first());
    }

    QString Name(const Reference& object) const {
        return Property(object, kAccessible, QStringLiteral("Name")).toString();
    }
    QList<Reference> Children(const Reference& object) const {
        return Reply<QList<Reference>>(object, kAccessible, QStringLiteral("GetChildren"));
    }
    QStringList Interfaces(const Reference& object) const {
        return Reply<QStringList>(object, kAccessible, QStringLiteral("GetInterfaces"));
    }

    // The names of the selected children, when the object offers a selection.
    QJsonArray Selected(const Reference& object) const {
        QJsonArray names;
        if (!Interfaces(object).contains(QStringLiteral("org.a11y.atspi.Selection"))) {
            return names;
        }
        const QString selection = QStringLiteral("org.a11y.atspi.Selection");
        const int count = Property(object, selection, QStringLiteral("NSelectedChildren")).toInt();
        for (int index = 0; index < count; ++index) {
            names.append(Name(Reply<Reference>(object, selection, QStringLiteral("GetSelectedChild"), {index})));
        }
        return names;
    }

    QJsonObject ComboBox(const Reference& combo) const {
        QJsonObject out;
        out[QStringLiteral("name")] = Name(combo);
        const QStringList interfaces = Interfaces(combo);
        if (interfaces.contains(QStringLiteral("org.a11y.atspi.Text"))) {
            out[QStringLiteral("text")] =
                Reply<QString>(combo, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        }
        out[QStringLiteral("selected")] = Selected(combo);
        const QList<Reference> children = Children(combo);
        out[QStringLiteral("listSelected")] = children.isEmpty() ? QJsonArray() : Selected(children.first());
        QJsonArray labels;
        for (const Relation& relation : Reply<QList<Relation>>(combo, kAccessible, QStringLiteral("GetRelationSet"))) {
            if (relation.type == kRelationLabelledBy) {
                for (const Reference& target : relation.targets) {
                    labels.append(Name(target));
                }
            }
        }
        out[QStringLiteral("labelledBy")] = labels;
        return out;
    }

    void Walk(const Reference& object, QJsonArray& combos, int depth) const {
        if (depth > 40) {
            return;
        }
        if (Reply<uint>(object, kAccessible, QStringLiteral("GetRole")) == kRoleComboBox) {
            combos.append(ComboBox(object));
            return; // its list holds no combo box
        }
        for (const Reference& child : Children(object)) {
            Walk(child, combos, depth + 1);
        }
    }

private:
    QDBusConnection m_bus;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PID\n", argv[0]);
        return 2;
    }
    const uint pid = QString::fromLocal8Bit(argv[1]).toUInt();
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    qDBusRegisterMetaType<Relation>();
    qDBusRegisterMetaType<QList<Relation>>();

    // The accessibility bus is a bus of its own, whose address the session bus tells.
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"));
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    if (!address.isValid()) {
        std::fprintf(stderr, "no accessibility bus: %s\n", qPrintable(address.error().message()));
        return 1;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "cannot connect to the accessibility bus\n");
        return 1;
    }
    const Probe probe(bus);
    const Reference desktop{QStringLiteral("org.a11y.atspi.Registry"),
                            QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const Reference& application : probe.Children(desktop)) {
        QDBusMessage owner = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        owner.setArguments({application.service});
        const QDBusMessage reply = bus.call(owner, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toUInt() != pid) {
            continue;
        }
        QJsonArray combos;
        probe.Walk(application, combos, 0);
        QTextStream(stdout) << QJsonDocument(combos).toJson(QJsonDocument::Indented);
        return 0;
    }
    std::fprintf(stderr, "process %u is not on the accessibility bus\n", pid);
    return 1;
}
