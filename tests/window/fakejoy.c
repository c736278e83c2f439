// Test-only LD_PRELOAD shim: shows GLFW a FIFO in $FAKEJOY_DIR (default
// /tmp/fakejoy) as /dev/input/event0, an Xbox 360 style pad with 11 buttons,
// six axes and a hat. Events written into the FIFO (struct input_event, then
// a SYN_REPORT) reach the game like a real pad's. Creating the FIFO plugs the
// pad in, removing it unplugs it. Used by menu_loop_test.sh.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#define MAXFD 1024
// Marks descriptors that were opened through the redirect. close clears the mark.
static char fake[MAXFD];
// Axis info for up to 8 pads, one row per slot. slot_of maps a descriptor to its row. nslots only
// grows, so a slot is never reused after close.
static struct input_absinfo absv[8][ABS_CNT];
static int slot_of[MAXFD], nslots;

static const char* dir(void) {
  const char* d = getenv("FAKEJOY_DIR");
  return d ? d : "/tmp/fakejoy";
}
// Matches "/dev/input" itself or anything below it, but not "/dev/inputs".
static int is_input(const char* p) { return p && !strncmp(p, "/dev/input", 10) && (p[10] == 0 || p[10] == '/'); }
static const char* redirect(const char* p, char* b, size_t n) {
  // Keeps the part after "/dev/input", so "/dev/input/event0" becomes "<dir>/event0", truncated to
  // n bytes.
  snprintf(b, n, "%s%s", dir(), p + 10);
  return b;
}

DIR* opendir(const char* p) {
  static DIR* (*real)(const char*);
  // The next definition of the symbol is looked up once and kept in a static.
  if (!real) real = dlsym(RTLD_NEXT, "opendir");
  char b[512];
  return real(is_input(p) ? redirect(p, b, sizeof b) : p);
}
int inotify_add_watch(int fd, const char* p, uint32_t m) {
  static int (*real)(int, const char*, uint32_t);
  if (!real) real = dlsym(RTLD_NEXT, "inotify_add_watch");
  char b[512];
  return real(fd, is_input(p) ? redirect(p, b, sizeof b) : p, m);
}
static int do_open(const char* sym, const char* p, int flags, mode_t mode) {
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, sym);
  if (!is_input(p)) return real(p, flags, mode);
  char b[512];
  // The caller's flags and mode are replaced. NONBLOCK makes a read of an empty FIFO return at
  // once instead of waiting.
  int fd = real(redirect(p, b, sizeof b), O_RDWR | O_NONBLOCK);  // RDWR: no EOF on the FIFO
  // Only descriptors below MAXFD, and only the first 8 opens, get a fake slot. Any others are
  // returned as plain FIFO descriptors.
  if (fd >= 0 && fd < MAXFD && nslots < 8) {
    fake[fd] = 1;
    slot_of[fd] = nslots++;
    for (int c = 0; c < ABS_CNT; c++) {
      struct input_absinfo* a = &absv[slot_of[fd]][c];
      memset(a, 0, sizeof *a);
      // Hat axes run from -1 to 1, triggers from 0 to 255, and sticks over the signed 16-bit range
      // with flat 128 and fuzz 16. Every value starts at 0.
      if (c == ABS_HAT0X || c == ABS_HAT0Y) {
        a->minimum = -1;
        a->maximum = 1;
      } else if (c == ABS_Z || c == ABS_RZ) {
        a->minimum = 0;
        a->maximum = 255;
      } else {
        a->minimum = -32768;
        a->maximum = 32767;
        a->flat = 128;
        a->fuzz = 16;
      }
    }
  }
  return fd;
}
int open(const char* p, int flags, ...) {
  mode_t m = 0;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    // The mode is read as int because varargs promote mode_t.
    m = va_arg(ap, int);
    va_end(ap);
  }
  return do_open("open", p, flags, m);
}
int open64(const char* p, int flags, ...) {
  mode_t m = 0;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    m = va_arg(ap, int);
    va_end(ap);
  }
  return do_open("open64", p, flags, m);
}

// Bits are numbered from the low end of each byte. For example, BTN_A (304) sets bit 0 of byte 38.
static void setbit(unsigned char* a, int bit) { a[bit / 8] |= 1 << (bit % 8); }
int ioctl(int fd, unsigned long req, ...) {
  static int (*real)(int, unsigned long, void*);
  if (!real) real = dlsym(RTLD_NEXT, "ioctl");
  va_list ap;
  va_start(ap, req);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  if (fd < 0 || fd >= MAXFD || !fake[fd]) return real(fd, req, arg);
  unsigned nr = _IOC_NR(req), len = _IOC_SIZE(req);
  // Only evdev requests (type 'E') are answered for a fake descriptor. Anything else fails with
  // -1.
  if (_IOC_TYPE(req) != 'E') return -1;
  // EVIOCGBIT has number 0x20 plus the event type. Type 0 asks for the list of supported event
  // types.
  if (nr >= 0x20 && nr < 0x40) {  // EVIOCGBIT
    unsigned char* b = arg;
    memset(b, 0, len);
    int ev = nr - 0x20;
    if (ev == 0) {
      setbit(b, EV_SYN);
      setbit(b, EV_KEY);
      setbit(b, EV_ABS);
    }
    if (ev == EV_KEY) {
      int k[] = {BTN_A, BTN_B, BTN_X, BTN_Y, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR};
      for (unsigned i = 0; i < sizeof k / sizeof *k; i++)
        if (k[i] / 8 < (int)len) setbit(b, k[i]);
    }
    if (ev == EV_ABS) {
      int a[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
      for (unsigned i = 0; i < sizeof a / sizeof *a; i++) setbit(b, a[i]);
    }
    // Returns the whole buffer length as the count of bytes filled.
    return (int)len;
  }
  if (nr >= 0x40 && nr < 0x40 + ABS_CNT) {  // EVIOCGABS
    // The copy includes the last value that read saw for this axis.
    memcpy(arg, &absv[slot_of[fd]][nr - 0x40], sizeof(struct input_absinfo));
    return 0;
  }
  if (req == EVIOCGID) {
    struct input_id* id = arg;
    id->bustype = BUS_USB;
    id->vendor = 0x045e;
    id->product = 0x028e;
    id->version = 0x0110;
    return 0;
  }
  // Matched by number alone, so any buffer length works. The name is cut to len, and the return
  // value counts the terminating NUL.
  if (nr == 0x06) {  // EVIOCGNAME
    snprintf(arg, len, "Fake Xbox 360 pad");
    return (int)strlen(arg) + 1;
  }
  return -1;
}
ssize_t read(int fd, void* buf, size_t n) {
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = dlsym(RTLD_NEXT, "read");
  ssize_t r = real(fd, buf, n);
  if (r > 0 && fd >= 0 && fd < MAXFD && fake[fd])  // remember axis values for EVIOCGABS
    for (ssize_t o = 0; o + (ssize_t)sizeof(struct input_event) <= r; o += sizeof(struct input_event)) {
      struct input_event* e = (struct input_event*)((char*)buf + o);
      if (e->type == EV_ABS && e->code < ABS_CNT) absv[slot_of[fd]][e->code].value = e->value;
    }
  return r;
}
int close(int fd) {
  static int (*real)(int);
  if (!real) real = dlsym(RTLD_NEXT, "close");
  // Only the mark is cleared, not the slot, so a later open takes a new slot.
  if (fd >= 0 && fd < MAXFD) fake[fd] = 0;
  return real(fd);
}
