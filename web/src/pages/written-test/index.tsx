import { WrittenTestPage } from "@/features/writtenTest";

export default WrittenTestPage;
