// The text writer and the kind walk of the two sample replies, compiled once (apart from
// SampleReplies.cpp, whose generator walks are as large).
#include "testing/backendgen/SampleReplies.h"

template std::string pitlune::samples::SampleJson<pitlune::SyncResponse>(const pitlune::SyncResponse&);
template std::string pitlune::samples::SampleJson<pitlune::ContentLatestResponse>(const pitlune::ContentLatestResponse&);
template const std::set<std::type_index>& pitlune::samples::ReachableKinds<pitlune::SyncResponse>();
template const std::set<std::type_index>& pitlune::samples::ReachableKinds<pitlune::ContentLatestResponse>();
