#pragma once
// The campaigns' requests over the platform's REST service (app/content): the reply's POST and
// the image GETs run as tasks on a host component, step the shared HTTPS transport once a
// frame, end at the service's time-out and call back on the main thread. A host that is gone
// (or none yet) fails the request at once; one destroyed while a request runs ends it without
// its callback, as the client's requests always end with their scene object.

#include "platform/data/marketing/CampaignImages.h"
#include "platform/data/marketing/QuarnCampaigns.h"

#include <functional>

namespace kiln { class Component; }

namespace pitlune::marketing {

using HostComponent = std::function<kiln::Component*()>;

// The client's `post`: a 2xx reply whose body is empty or not JSON reaches the client as a
// failure (the client's reader then refuses anything that is not a list of records).
decltype(QuarnCampaignsServices::post) MakeRestPost(HostComponent host);

// The images' download: a GET bounded by `maxBytes` (a longer body fails) and by the REST
// service's time-out; a status other than 2xx fails.
ImageDownload MakeRestImageDownload(HostComponent host);

}  // namespace pitlune::marketing
