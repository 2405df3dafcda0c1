#include "tests/linux/dbus/FakeLogindClient.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

namespace quillmere::test {

FakeLogindClient::FakeLogindClient()
{
    const int r = sd_bus_open_system(&m_bus);
    EXPECT_GE(r, 0) << "no system bus: run inside scripts/desktop-session (" << std::strerror(-r) << ")";
}

FakeLogindClient::~FakeLogindClient()
{
    sd_bus_flush_close_unref(m_bus);
}

void FakeLogindClient::lock()
{
    call("Lock", "");
}

void FakeLogindClient::unlock()
{
    call("Unlock", "");
}

void FakeLogindClient::setLockedHint(bool locked)
{
    call("SetLockedHint", "b", static_cast<int>(locked));
}

void FakeLogindClient::prepareForSleep(bool sleeping)
{
    call("PrepareForSleep", "b", static_cast<int>(sleeping));
}

void FakeLogindClient::lockSession(const std::string& id)
{
    call("LockSession", "s", id.c_str());
}

void FakeLogindClient::call(const char* method, const char* signature, ...)
{
    ASSERT_NE(m_bus, nullptr);
    sd_bus_message* request = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(m_bus, &request, "org.freedesktop.login1", "/org/freedesktop/login1",
                                             "de.orvanto.QuillmereTest.Logind", method),
              0);
    std::va_list arguments;
    va_start(arguments, signature);
    const int appended = sd_bus_message_appendv(request, signature, arguments);
    va_end(arguments);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int r = appended < 0 ? appended : sd_bus_call(m_bus, request, 0, &error, nullptr);
    EXPECT_GE(r, 0) << "fake logind " << method << ": " << (error.message ? error.message : std::strerror(-r));
    sd_bus_error_free(&error);
    sd_bus_message_unref(request);
}

} // namespace quillmere::test
