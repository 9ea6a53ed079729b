// The layout and the page of the address the window opened on start loading with the entry, all
// at once, instead of level after level as the first render reaches each of them.
import { appRoutes, preloadRoute } from "@/router/routes";

preloadRoute(appRoutes, window.location.pathname);
