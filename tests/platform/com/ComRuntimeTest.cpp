// CoInitialize counting, CoCreateInstance of built-in classes, unknown classes and classes of
// an outside module listed in a registration file.
#include "tests/platform/com/module/TestModuleInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/PlatformGuid.h"
#include "platform/system/FaultPoints.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#ifndef TEST_COM_MODULE_FILE
#error "the build names the test module's file"
#endif

namespace {

// ICounter is an interface that only the test defines. With its own IID it lets the built-in
// registration be exercised without the outside module. The protected destructor stops callers
// from deleting an object through an ICounter pointer.
struct ICounter : IUnknown {
    static constexpr IID Iid = PlatformGuid(0xFF01);
    virtual int Next() = 0;

protected:
    ~ICounter() = default;
};

// CLSID_TestCounter is registered as built-in in CreatesABuiltInClass. CLSID_Unknown is never
// registered as built-in. It only appears in registration files, next to a module that does not
// exist or a module that does not know it.
constexpr CLSID CLSID_TestCounter = PlatformGuid(0xFF02);
constexpr CLSID CLSID_Unknown = PlatformGuid(0xFF03);

// Each Counter keeps its own count, starting at zero, so Next returns 1, 2, 3 on that object. The
// tests use this to tell two created instances apart.
class Counter final : public ComObject<ICounter> {
public:
    int Next() override { return ++m_value; }

private:
    int m_value = 0;
};

// This is the creation callback handed to RegisterBuiltInClass. It passes the requested iid and
// out pointer on to CreateComInstance for a new Counter.
HRESULT CreateCounter(REFIID iid, void** object)
{
    return CreateComInstance<Counter>(iid, object);
}

// Points the class registration at a file of the test and puts the old one back.
class ComRuntimeTest : public ::testing::Test {
protected:
    // The current registration file name is saved before pointing at the test's own file. Tests
    // that write or delete that file then never touch the one used outside the test.
    void SetUp() override
    {
        m_previous = ClassRegistrationFile();
        SetClassRegistrationFile(m_registration);
    }
    // Restoring the saved name and clearing any fault point still set keeps a changed registration
    // or fault from leaking into the next test.
    void TearDown() override
    {
        SetClassRegistrationFile(m_previous);
        FaultPoints::Clear();
    }
    // The temporary ofstream truncates the file, so each call replaces the earlier lines instead
    // of appending. It also closes at the end of the statement, so the text is on disk before the
    // next CoCreateInstance reads it.
    void WriteRegistration(const std::string& text) { std::ofstream(m_registration) << text; }

    // m_folder must stay declared before m_registration. Members are built in declaration order,
    // and m_registration's initializer calls m_folder.File.
    TempFolder m_folder;
    const std::string m_registration = m_folder.File("com-classes.txt");
    // The module path comes from the build; the #error above stops compilation when it is not
    // defined.
    const std::string m_module = TEST_COM_MODULE_FILE;

private:
    std::string m_previous;
};

} // namespace

// The count is kept per thread: the first open returns S_OK and a nested one returns S_FALSE. A
// second thread gets S_OK even while this thread holds two opens.
TEST(CoInitializeTest, CountsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    std::thread other([] {
        // Another thread starts its own count.
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    });
    other.join();
    CoUninitialize();
    // Two opens and one close leave a count of one, so this call returns S_FALSE and raises the
    // count to two. The two closes that follow bring it back to zero.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE); // one still open
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK); // back to none
    CoUninitialize();
    // A close at a count of zero does not go below zero, since the next CoInitialize still returns
    // S_OK.
    CoUninitialize(); // one too many is harmless
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();

    // The fault lasts until the end of the test. CoInitialize then reports the injected HRESULT
    // instead of counting.
    ScopedFault fault("CoInitialize", E_OUTOFMEMORY);
    EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);
}

TEST_F(ComRuntimeTest, CreatesABuiltInClass)
{
    RegisterBuiltInClass(CLSID_TestCounter, "TestCounter", &CreateCounter);
    ComPtr<ICounter> counter;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&counter)), S_OK);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(counter->Next(), 2);

    ComPtr<ICounter> second;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&second)), S_OK);
    // The two creations give two distinct objects, and the second's count starts at 1 although the
    // first has reached 2.
    EXPECT_NE(second.Get(), counter.Get());
    EXPECT_EQ(second->Next(), 1);

    ComPtr<ITestAnswer> wrong;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wrong)), E_NOINTERFACE);
    EXPECT_FALSE(wrong);

    // A built-in class has a fault point by its name.
    {
        // A built-in class's fault point is "CoCreateInstance:" followed by the name it was
        // registered under.
        ScopedFault fault("CoCreateInstance:TestCounter", E_OUTOFMEMORY);
        ComPtr<ICounter> failed;
        EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&failed)),
                  E_OUTOFMEMORY);
        EXPECT_FALSE(failed);
    }
    // A null out pointer gives E_POINTER. A non-null outer object, in the next call, gives
    // CLASS_E_NOAGGREGATION.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::Iid, nullptr), E_POINTER);
    ComPtr<ICounter> aggregated;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, counter.Get(), CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&aggregated)),
              CLASS_E_NOAGGREGATION);
}

TEST_F(ComRuntimeTest, AnUnknownClassIsNotRegistered)
{
    // A registration file that exists but holds only a comment line registers nothing.
    WriteRegistration("# nothing but a comment\n");
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_Unknown, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(object);
    // Without any registration file at all, too.
    std::filesystem::remove(m_registration);
    EXPECT_EQ(CoCreateInstance(CLSID_Unknown, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ComRuntimeTest, CreatesAClassOfAnOutsideModule)
{
    ASSERT_TRUE(std::filesystem::exists(m_module)) << m_module;
    // The first data line names CLSID_Unknown with a module that does not exist. The lookup has to
    // pass over lines for other ids without failing on them to reach the test class's line.
    WriteRegistration("# class id, module file\n" + GuidToString(CLSID_Unknown) + " /nowhere/other.so\n" +
                      GuidToString(CLSID_TestModuleAnswer) + " " + m_module + "\n");
    ComPtr<ITestAnswer> answer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)), S_OK);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Answer(), 42);
    ComPtr<IUnknown> unknown;
    // The object also answers for IUnknown through QueryInterface.
    EXPECT_EQ(answer.As(unknown), S_OK);

    // The module's class has a fault point by its class id.
    ScopedFault fault("CoCreateInstance:" + GuidToString(CLSID_TestModuleAnswer), E_ACCESSDENIED);
    ComPtr<ITestAnswer> failed;
    EXPECT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&failed)),
              E_ACCESSDENIED);
}

TEST_F(ComRuntimeTest, ModulePathsRelativeToTheRegistrationAndWithSpaces)
{
    const std::filesystem::path spaced = m_folder.Path() / "folder with spaces";
    std::filesystem::create_directories(spaced);
    std::filesystem::copy_file(m_module, spaced / "answer module.so");
    // A lower-case id, a relative module path with spaces, and a Windows line end.
    std::string id = GuidToString(CLSID_TestModuleAnswer);
    // Each char is cast to unsigned char before tolower, because a negative char value passed to
    // tolower is undefined behaviour.
    for (char& c : id) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Several spaces separate the id from the path. The relative path is taken from the
    // registration file's folder, and the trailing carriage return must not become part of the
    // file name.
    WriteRegistration(id + "   folder with spaces/answer module.so\r\n");
    ComPtr<ITestAnswer> answer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)), S_OK);
    EXPECT_EQ(answer->Answer(), 42);
}

TEST_F(ComRuntimeTest, AMissingModuleOrLineIsNotRegistered)
{
    const std::string copy = m_folder.File("answer.so");
    std::filesystem::copy_file(m_module, copy);
    WriteRegistration(GuidToString(CLSID_TestModuleAnswer) + " " + copy + "\n");
    ComPtr<ITestAnswer> answer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)), S_OK);
    // The object is released before its module file is deleted below.
    answer.Reset();

    // The module file is deleted: creation fails, even though it was loaded before.
    std::filesystem::remove(copy);
    EXPECT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(answer);

    // The module is there but its line is gone.
    WriteRegistration("# " + GuidToString(CLSID_TestModuleAnswer) + " " + m_module + "\n");
    EXPECT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)),
              REGDB_E_CLASSNOTREG);

    // A line with no module file.
    WriteRegistration(GuidToString(CLSID_TestModuleAnswer) + "\n");
    EXPECT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)),
              REGDB_E_CLASSNOTREG);

    // A file that is not a module at all.
    const std::string notModule = m_folder.File("not-a-module.so");
    std::ofstream(notModule) << "text";
    WriteRegistration(GuidToString(CLSID_TestModuleAnswer) + " " + notModule + "\n");
    EXPECT_EQ(CoCreateInstance(CLSID_TestModuleAnswer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&answer)),
              REGDB_E_CLASSNOTREG);

    // A module that does not know the class it is listed for.
    WriteRegistration(GuidToString(CLSID_Unknown) + " " + m_module + "\n");
    ComPtr<IUnknown> unknown;
    // A registration problem gives REGDB_E_CLASSNOTREG. This case differs: the module loads, but
    // its DllGetClassObject returns CLASS_E_CLASSNOTAVAILABLE for an id it does not serve.
    EXPECT_EQ(CoCreateInstance(CLSID_Unknown, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&unknown)),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ComRuntimeTest, TheDefaultRegistrationSitsBesideTheExecutable)
{
    // An empty name restores the default. ExecutableFolder ends in '/', so plain concatenation
    // forms the path.
    SetClassRegistrationFile("");
    EXPECT_EQ(ClassRegistrationFile(), ExecutableFolder() + "com-classes.txt");
    EXPECT_EQ(ExecutableFolder().back(), '/');
    EXPECT_TRUE(std::filesystem::exists(ExecutableFolder()));
}

TEST(SysStringTest, CopiesText)
{
    // SysAllocString returns a copy that SysFreeString must release; a null source gives a null
    // BSTR. CoTaskMemAlloc(0) still returns a non-null block, which is freed like any other.
    BSTR text = SysAllocString(L"Wave Mux");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), L"Wave Mux");
    SysFreeString(text);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    void* memory = CoTaskMemAlloc(0);
    EXPECT_NE(memory, nullptr);
    CoTaskMemFree(memory);
}
