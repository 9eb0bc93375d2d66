#pragma once
// StatusCode: the integer results of the data, feature, cluster and file classes.
// 0 is success; every failure is negative. The values are stored and compared as int.

namespace StatusCode {

constexpr int StatusOk = 0;
constexpr int StatusFailed = -1;
constexpr int StatusStorageExists = -2;
constexpr int StatusTooManyFiles = -200;
constexpr int StatusOutOfMemory = -201;
constexpr int StatusBadParameter = -203;
constexpr int StatusOpenFailed = -204;
constexpr int StatusReadFailed = -205;
constexpr int StatusSeekFailed = -206;
constexpr int StatusInitState = -207;
constexpr int StatusShutDown = -208;
constexpr int StatusNoHeader = -209;
constexpr int StatusFeatureError = -601;
constexpr int StatusInvalid = -1001;

}  // namespace StatusCode

using namespace StatusCode;
