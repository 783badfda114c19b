#pragma once
// A SQLite VFS over the system one that can make the disk full (every write and growth fails with SQLITE_FULL, as
// ENOSPC does; the shared-memory index cannot grow) or the files read-only (opened as the system VFS opens a
// write-protected file). While it is installed it is the default VFS, so the code under test opens its files through it
// unchanged. Files opened through it keep working after it is uninstalled (its state is static), so a store may outlive
// the object.
#include <sqlite3.h>

#include <cstring>

namespace vx::test {

class FaultVfs {
public:
    static inline bool diskFull = false;
    static inline bool readOnly = false;

    FaultVfs() {
        if (!real) {
            real = sqlite3_vfs_find(nullptr);
            vfs = *real;
            vfs.zName = "vx-fault";
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = Open;
        }
        sqlite3_vfs_register(&vfs, 1);
        diskFull = readOnly = false;
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
        diskFull = readOnly = false;
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
        return Real(f)->pMethods->xRead(Real(f), p, n, off);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
        if (diskFull) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), p, n, off);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        // Growing a file ahead of its writes is a write too.
        if (diskFull && op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_FULL;
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
        // Growing the shared-memory index writes to the disk as well.
        if (diskFull && extend) return SQLITE_IOERR_SHMSIZE;
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
        return Real(f)->pMethods->xFetch(Real(f), off, n, p);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), off, p);
    }

    static const sqlite3_io_methods* Methods() {
        static const sqlite3_io_methods m = {
            3,
            Close,
            Read,
            Write,
            Truncate,
            Sync,
            FileSize,
            Lock,
            Unlock,
            CheckReservedLock,
            FileControl,
            SectorSize,
            DeviceCharacteristics,
            ShmMap,
            ShmLock,
            ShmBarrier,
            ShmUnmap,
            Fetch,
            Unfetch,
        };
        return &m;
    }

    static int Open(sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        (void)self;
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        std::memset(file->real, 0, static_cast<std::size_t>(real->szOsFile));
        file->base.pMethods = nullptr;
        if (readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
            // What the system VFS does for a file it may not write: open it read-only and say so.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = real->xOpen(real, name, file->real, flags, outFlags);
        if (file->real->pMethods) file->base.pMethods = Methods();
        return rc;
    }

    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
};

}  // namespace vx::test
