/*
 * Keeps one PortHandle per port number in a map that owns them; a handle is made on first use and
 * stays through closes, so its address holds while the table lives. Open finds the number's device
 * path through the settings file, checks that path, resets the handle's per-open state, opens it
 * and records the device node. Each port's readyRead, bytesWritten and errorOccurred go to the
 * Events callbacks and the LinkSignals relay. DevicePath caches the paths per version of the
 * settings file.
 */
#include "PortTable.h"

#include "PortOpenFailure.h"
#include "ProfileFile.h"
#include "Settings.h"

#include <QFile>

#include <sys/stat.h>

namespace kel {

PortTable::PortTable(const AppState& state, LinkSignals& relay, Events events)
    : state_(state), signals_(relay), events_(std::move(events))
{
}

PortTable::~PortTable()
{
    // Only the devices close here; the handles go with the map afterwards.
    for (auto& [number, handle] : ports_)
        handle->port.close();
}

PortHandle* PortTable::Find(int number) const
{
    PortHandle* handle = Slot(number);
    // A handle that exists but is closed gives null, as a number never used does.
    return handle && handle->open() ? handle : nullptr;
}

PortHandle* PortTable::Slot(int number) const
{
    const auto it = ports_.find(number);
    return it != ports_.end() ? it->second.get() : nullptr;
}

PortHandle& PortTable::HandleOf(int number)
{
    // operator[] inserts an empty pointer on first lookup, which is filled just below.
    std::unique_ptr<PortHandle>& slot = ports_[number];
    if (!slot) {
        slot = std::make_unique<PortHandle>(number);
        PortHandle* handle = slot.get();
        // Connected before anyone's wake signal, so a woken wait finds the data already taken.
        QObject::connect(&handle->port, &QSerialPort::readyRead, &signals_, [this, handle] {
            events_.readyRead(*handle);
            emit signals_.received();
        });
        QObject::connect(&handle->port, &QSerialPort::bytesWritten, &signals_, [this] { emit signals_.written(); });
        // Errors go to the Events callback with their handle and emit no wake signal.
        QObject::connect(&handle->port, &QSerialPort::errorOccurred, &signals_,
                         [this, handle](QSerialPort::SerialPortError error) { events_.error(*handle, error); });
    }
    return *slot;
}

std::vector<PortHandle*> PortTable::All() const
{
    std::vector<PortHandle*> all;
    for (const auto& [number, handle] : ports_)
        all.push_back(handle.get());
    return all;
}

PortHandle* PortTable::Open(int number, QString& error)
{
    error.clear();
    // An open port returns at once, with its device, node and settings untouched.
    if (PortHandle* open = Find(number))
        return open;
    const QString settingsPath = SettingsFilePath(state_);
    const QString device = DevicePath(number);
    // No path named for the number is worded as a missing device.
    if (device.isEmpty()) {
        error = PortOpenFailureText(number, device, {}, QSerialPort::DeviceNotFoundError, {}, settingsPath);
        return nullptr;
    }
    // Never opened: a fifo's open may block or succeed, and a file or a directory is no line.
    if (const DeviceAccess access = ProbeDevice(device); access.notCharDevice) {
        error = PortOpenFailureText(number, device, access, QSerialPort::NoError, {}, settingsPath);
        return nullptr;
    }
    PortHandle* handle = &HandleOf(number);
    // The flags and the settings in force are cleared before the open, so they stay cleared after
    // a failed open; device and node keep the last successful open's values.
    handle->writeFailed = false;
    handle->failedTyping = false;
    handle->losing = false;
    handle->inForce.reset();
    handle->port.setPortName(device);
    if (!handle->port.open(QIODevice::ReadWrite)) {
        error = PortOpenFailureText(number, device, ProbeDevice(device), handle->port.error(),
                                    handle->port.errorString(), settingsPath);
        return nullptr;
    }
    handle->device = device;
    handle->node = DeviceNodeOf(device);
    // Each successful open takes the node it opened as the one the unit is known through.
    handle->known = handle->node;
    handle->owed = {};
    return handle;
}

void PortTable::Close(PortHandle& handle)
{
    handle.port.close();
    handle.inForce.reset();
    handle.owed = {};
}

QString PortTable::DevicePath(int number)
{
    const QString settings = SettingsFilePath(state_);
    struct stat file {};
    // The key is the path plus inode, size and modification time; a file that cannot be stat'ed is
    // keyed by its path alone. Saving the file changes the key, so the next call empties the cache
    // and reads again.
    const QString version = ::stat(QFile::encodeName(settings).constData(), &file) != 0
        ? settings
        : QStringLiteral("%1@%2.%3.%4.%5")
              .arg(settings)
              .arg(file.st_ino)
              .arg(file.st_size)
              .arg(file.st_mtim.tv_sec)
              .arg(file.st_mtim.tv_nsec);
    if (version != devicePathsOf_) {
        devicePaths_.clear();
        devicePathsOf_ = version;
    }
    const auto known = devicePaths_.constFind(number);
    if (known != devicePaths_.constEnd())
        return *known;
    // An empty path is cached as well, so a port the file does not name is not looked up again
    // until the file changes.
    const QString path = SerialDevicePath(settings, number);
    devicePaths_.insert(number, path);
    return path;
}

QString PortTable::DeviceNode(int number)
{
    return DeviceNodeOf(DevicePath(number));
}

bool PortTable::DevicePresent(int number)
{
    // An open port counts as present without looking at the file system.
    return Find(number) || !DeviceNode(number).isEmpty();
}

}  // namespace kel
