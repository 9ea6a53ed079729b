/// <reference types="vite/client" />

/** True in every build but the production one: the pages of src/dev are included. */
declare const __BREVANTO_DEV_PAGES__: boolean;
