import dayjs from "dayjs";
import duration from "dayjs/plugin/duration";
import localizedFormat from "dayjs/plugin/localizedFormat";
import relativeTime from "dayjs/plugin/relativeTime";

// The date library, set up on first use rather than at start-up so the first screen does not
// carry it. Dates are printed in English whatever the interface language; only English is bundled.
dayjs.extend(duration);
dayjs.extend(localizedFormat);
dayjs.extend(relativeTime);
dayjs.locale("en");

export default dayjs;
