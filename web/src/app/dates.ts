import dayjs from "dayjs";
import duration from "dayjs/plugin/duration";
import localizedFormat from "dayjs/plugin/localizedFormat";
import relativeTime from "dayjs/plugin/relativeTime";

/** Dates are printed in English whatever the interface language; only English is bundled. */
export function configureDates(): void {
  dayjs.extend(duration);
  dayjs.extend(localizedFormat);
  dayjs.extend(relativeTime);
  dayjs.locale("en");
}
